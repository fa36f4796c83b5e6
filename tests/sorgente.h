// A source of input that behaves as real ones do: it hands out its input one
// piece per read, as a terminal hands out one line, and it may end early
// with more still to come (a terminal after Ctrl-D) or fail (a file buffer
// whose read fails throws). It notes every read that comes after an end.
#ifndef STUDENTE_SORGENTE_H
#define STUDENTE_SORGENTE_H

#include <cerrno>
#include <ios>
#include <streambuf>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

class sorgente : public std::streambuf {
public:
    // What a read meets, step by step.
    sorgente& pezzo(std::string testo) {
        if (!testo.empty())
            passi.push_back({passo::pezzo, std::move(testo)});
        return *this;
    }
    sorgente& fine() {
        passi.push_back({passo::fine, {}});
        return *this;
    }
    sorgente& guasto() {
        passi.push_back({passo::guasto, {}});
        return *this;
    }

    // What the source says is ready between reads: for a file, all that is
    // left (`come_file`), else a fixed count, 0 for "cannot tell".
    std::streamsize annunciati = 0;
    bool come_file = false;

    std::size_t letture = 0;
    bool letta_dopo_fine = false;
    bool guastata = false;

protected:
    std::streamsize showmanyc() override {
        if (!come_file)
            return annunciati;
        std::streamsize resto = 0;
        for (std::size_t i = prossimo; i < passi.size() && passi[i].tipo == passo::pezzo; ++i)
            resto += static_cast<std::streamsize>(passi[i].testo.size());
        return resto;
    }

    int_type underflow() override {
        ++letture;
        letta_dopo_fine = letta_dopo_fine || finita;
        if (prossimo == passi.size()) {
            finita = true;
            return traits_type::eof();
        }
        passo& p = passi[prossimo++];
        switch (p.tipo) {
        case passo::fine:
            finita = true;
            return traits_type::eof();
        case passo::guasto:
            guastata = true;
            throw std::ios_base::failure("lettura fallita", std::error_code(EIO, std::generic_category()));
        case passo::pezzo:
            break;
        }
        setg(p.testo.data(), p.testo.data(), p.testo.data() + p.testo.size());
        return traits_type::to_int_type(p.testo[0]);
    }

private:
    struct passo {
        enum { pezzo, fine, guasto } tipo;
        std::string testo;
    };
    std::vector<passo> passi;
    std::size_t prossimo = 0;
    bool finita = false;
};

#endif
