// The GL driver (Mesa) that the GPU renderer tests load leaks at exit and
// unloads itself before LeakSanitizer reports, so its frames cannot be
// suppressed by name. Leak checking stays on for the engine and game test
// programs and for the headless program runs.
extern "C" const char* __lsan_default_options()
{
    return "detect_leaks=0";
}
