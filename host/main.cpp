#include <cstdio>

int main() {
    std::puts("glimmerfin: the engine core is not built yet");
    return 0;
}
