// A file of a test's own, with the given contents, open for reading at a
// given offset through a descriptor, as a program's standard input is; it
// is removed when the test is done.
#ifndef STUDENTE_TEMPORANEO_H
#define STUDENTE_TEMPORANEO_H

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

class file_temporaneo {
public:
    file_temporaneo(const std::string& contenuto, off_t partenza)
        : percorso(testing::TempDir() + "studente_file_XXXXXX") {
        int scrittura = mkstemp(&percorso[0]);
        EXPECT_EQ(write(scrittura, contenuto.data(), contenuto.size()),
                  static_cast<ssize_t>(contenuto.size()));
        close(scrittura);
        fd = open(percorso.c_str(), O_RDONLY);
        EXPECT_EQ(lseek(fd, partenza, SEEK_SET), partenza);
    }
    ~file_temporaneo() {
        close(fd);
        unlink(percorso.c_str());
    }
    file_temporaneo(const file_temporaneo&) = delete;
    file_temporaneo& operator=(const file_temporaneo&) = delete;

    // Where the file's own offset stands.
    off_t offset() const { return lseek(fd, 0, SEEK_CUR); }

    std::string percorso;
    int fd;
};

#endif
