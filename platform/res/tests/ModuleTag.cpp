// An exported name in each test library, so that the test can find the library's HMODULE
// from the address of something inside it.
extern "C" __attribute__((visibility("default"))) int ZnResTestModuleTag() {
    return 1;
}
