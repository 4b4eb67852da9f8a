/* A plain C shared library for the late-bound function tests: one export to bind and call. */
__attribute__((visibility("default"))) int proxy_test_add(int a, int b) { return a + b; }
