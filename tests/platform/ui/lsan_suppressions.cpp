// Compiled into every window test program: the font library that Qt loads
// keeps its caches until exit, which the leak checker would report.
extern "C" const char *__lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
