// Sanitizer builds only: libraries loaded at run time (the video player's
// plugins) stay loaded until the program ends. Unloaded, the leak checker at
// exit can no longer name the code behind what they kept, so neither it nor
// the suppressions for those libraries can tell their allocations from ours.
#if defined(__SANITIZE_ADDRESS__)
extern "C" int dlclose(void*) { return 0; }
#endif
