// The window, renderer and devices live here.
