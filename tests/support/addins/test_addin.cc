// A small add-in for the tests, built three ways: without exports (ZT_ADDIN_RESULT not
// defined), and with all three exports answering ZT_ADDIN_RESULT.
#include <cstdint>

#ifdef ZT_ADDIN_RESULT
extern "C" {
__attribute__((visibility("default"))) int32_t ZentypAddinShouldRegister(void) {
  return ZT_ADDIN_RESULT;
}
__attribute__((visibility("default"))) int32_t ZentypAddinRegister(void) {
  return ZT_ADDIN_RESULT;
}
__attribute__((visibility("default"))) int32_t ZentypAddinUnregister(void) {
  return ZT_ADDIN_RESULT;
}
}
#else
extern "C" __attribute__((visibility("default"))) int32_t SomethingElse(void) {
  return 1;
}
#endif
