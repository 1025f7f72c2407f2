// A library for the loader tests: one exported function and one exported data word.

extern "C" __attribute__((visibility("default"))) int ZnTestAdd(int a, int b) { return a + b; }

extern "C" {
__attribute__((visibility("default"))) int ZnTestWord = 42;
}
