// The cinema game's code lives under game/.
