// The GL driver keeps some memory until exit and unloads itself before the leak check runs,
// so its leaks could not be told apart from ours. Unloading nothing keeps every module
// known to the leak report, which lsan.supp then lets off by name.
extern "C" int dlclose(void*) {
    return 0;
}
