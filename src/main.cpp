#include <cstdio>

int main() {
    std::puts("kelvora: the window backend is not built yet");
    return 1;
}
