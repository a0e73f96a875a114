// Leaks that the leak checker is to pass over, built into every program
// that reads YAML under a sanitizer: the unit tests, the replays and the
// fuzz targets.
//
// libfyaml 0.7.12 loses a 4 KiB text buffer of a token when the parse of a
// text fails after that token (input kept in regressions/linkage/); nothing
// of ours can free it, and it is lost once per failed text. A parser that
// failed is also let go rather than destroyed, since destroying one can
// crash libfyaml (input kept in regressions/linkage/).
extern "C" const char* __lsan_default_suppressions() { return "leak:libfyaml.so\n"; }
