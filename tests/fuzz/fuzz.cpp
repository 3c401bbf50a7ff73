// Differential fuzzer: the input's bytes, split at NUL into arguments, go
// through the conversion and formatting that main() uses, and the bytes
// must equal those of the plain model. The wide conversion that Windows
// uses must agree too, with each byte as one code unit. Any difference
// aborts.
#include "model.hpp"
#include "murvant.hpp"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string input(reinterpret_cast<const char *>(data), size);
    std::string got;
    std::string got_wide;
    std::string want;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = std::min(input.find('\0', start), input.size());
        const std::string arg = input.substr(start, end - start);
        char out[murvant::pair_max];
        got.append(out, murvant::format_pair(murvant::convert(arg.c_str()), out));
        const std::wstring wide(arg.begin(), arg.end());
        got_wide.append(out, murvant::format_pair(murvant::convert(wide.c_str()), out));
        want += model::pair(arg);
        if (end == input.size())
            break;
        start = end + 1;
    }
    if (got != want || got_wide != want) {
        (void)std::fprintf(stderr, "murvant: '%s'\nwide:    '%s'\nmodel:   '%s'\n", got.c_str(),
                           got_wide.c_str(), want.c_str());
        std::abort();
    }
    return 0;
}
