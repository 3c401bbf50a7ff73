// The plain form of the conversion: one printf call per argument with the
// two format texts, atoi's conversion (glibc's atoi is this strtol call),
// an int position.
#include <cstdio>
#include <cstdlib>

int main(int argc, char **argv)
{
    for (int a = 1; a < argc; ++a) {
        const int value = static_cast<int>(std::strtol(argv[a], nullptr, 10));
        if (value < 0)
            std::printf("0xFF,0x%02X,", static_cast<unsigned>(value + 256));
        else
            std::printf("0x00,0x%02X,", static_cast<unsigned>(value));
    }
    return 0;
}
