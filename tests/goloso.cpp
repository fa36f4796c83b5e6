// A program that holds its input one and a half times over, as a reader
// that kept its blocks while joining half of them would: the memory guard
// must fail it, so that a limit raised too far cannot pass unseen.
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

int main() {
    constexpr std::size_t blocco = std::size_t{1} << 20;
    std::vector<std::string> blocchi;
    for (;;) {
        std::string b(blocco, '\0');
        b.resize(std::fread(&b[0], 1, blocco, stdin));
        if (b.empty())
            break;
        blocchi.push_back(std::move(b));
    }
    std::string copia;
    copia.reserve(blocchi.size() / 2 * blocco);
    for (std::size_t i = 0; i < blocchi.size() / 2; ++i)
        copia += blocchi[i];
    return std::fwrite(copia.data(), 1, copia.size(), stdout) == copia.size() ? 0 : 1;
}
