// The benchmark's floor: reads all of standard input into fresh memory and
// does nothing else, as any program that holds its input whole must at
// least do. Its time is what the machine charges for that: the reads, and
// the kernel handing out fresh pages.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdio>

int main() {
    // Address space only: Linux gives a page when it is first written.
    constexpr std::size_t riserva = std::size_t{64} << 30;
    void* memoria =
        mmap(nullptr, riserva, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (memoria == MAP_FAILED) {
        std::perror("pavimento: mmap");
        return 1;
    }
    char* dati = static_cast<char*>(memoria);
    std::size_t letti = 0;
    for (;;) {
        ssize_t n = read(0, dati + letti, std::size_t{1} << 20);
        if (n == 0)
            break;
        if (n < 0 || letti + static_cast<std::size_t>(n) > riserva) {
            std::perror("pavimento: read");
            return 1;
        }
        letti += static_cast<std::size_t>(n);
    }
    return letti == 0;
}
