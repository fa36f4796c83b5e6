// Captures what the code under test writes to std::cout, noting where each
// flush happened and how long each write was.
#ifndef STUDENTE_CATTURA_H
#define STUDENTE_CATTURA_H

#include <iostream>
#include <sstream>
#include <string>
#include <vector>

class cattura : public std::stringbuf {
public:
    cattura() : precedente(std::cout.rdbuf(this)) {}
    ~cattura() override { std::cout.rdbuf(precedente); }
    cattura(const cattura&) = delete;
    cattura& operator=(const cattura&) = delete;

    // How much had been written at each flush, in order.
    std::vector<std::size_t> svuotamenti;
    std::vector<std::streamsize> scritture;

protected:
    std::streamsize xsputn(const char* s, std::streamsize n) override {
        scritture.push_back(n);
        return std::stringbuf::xsputn(s, n);
    }

    int sync() override {
        svuotamenti.push_back(str().size());
        return 0;
    }

private:
    std::streambuf* precedente;
};

#endif
