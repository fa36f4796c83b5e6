// Puts standard input's offset one byte before where it stands, or at byte
// 1 where it stands at the start: a file that a run left one byte off,
// however that run ended, which the tests' check of where a run leaves its
// input must catch. A shell cannot move an offset back.
#include <unistd.h>

#include <cstdio>

int main() {
    off_t qui = lseek(0, 0, SEEK_CUR);
    if (qui < 0 || lseek(0, qui > 0 ? qui - 1 : 1, SEEK_SET) < 0) {
        std::perror("indietro");
        return 1;
    }
    return 0;
}
