// A source of input that behaves as real ones do: it hands out its input one
// piece per read, as a terminal hands out one line, and it may end early
// with more still to come (a terminal after Ctrl-D) or fail (a file buffer
// whose read fails throws). It notes every read that comes after an end.
// One that stands for a file is read as the program reads a file: from a
// read position of its own, apart from the file's offset, which the next
// reader starts from and only a seek moves (anywhere in its pieces); telling
// where it stands moves nothing. It can also refuse to be moved.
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
    // left (`come_file`, which can also seek), else a fixed count, 0 for
    // "cannot tell".
    std::streamsize annunciati = 0;
    bool come_file = false;
    // How many of the next seeks fail, with EIO: each one, as the system
    // refuses each, even one to where the file already stands.
    int rifiuta_spostamenti = 0;
    // The file's offset, which only a seek moves.
    off_type offset = 0;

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

    pos_type seekoff(off_type scarto, std::ios_base::seekdir da, std::ios_base::openmode) override {
        if (da == std::ios_base::cur && scarto == 0)
            return come_file ? pos_type(posizione()) : pos_type(off_type(-1));
        if (da == std::ios_base::end)
            return pos_type(off_type(-1));
        return seekpos((da == std::ios_base::cur ? posizione() : 0) + scarto, std::ios_base::in);
    }

    pos_type seekpos(pos_type dove, std::ios_base::openmode) override {
        off_type resto = dove;
        if (!come_file || resto < 0 || resto > fino_a(passi.size()))
            return pos_type(off_type(-1));
        if (rifiuta_spostamenti > 0) {
            --rifiuta_spostamenti;
            errno = EIO;
            return pos_type(off_type(-1));
        }
        // Just before the step that the position reaches, or inside the
        // piece that holds it: a fault or an end lies between two pieces.
        std::size_t i = 0;
        for (; i < passi.size() && resto > 0; ++i)
            if (passi[i].tipo == passo::pezzo)
                resto -= static_cast<off_type>(passi[i].testo.size());
        prossimo = i;
        setg(nullptr, nullptr, nullptr);
        if (resto < 0) {
            std::string& t = passi[i - 1].testo;
            setg(t.data(), t.data() + t.size() + resto, t.data() + t.size());
        }
        finita = false;
        offset = dove;
        return dove;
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
    // The bytes of the pieces before step `n`.
    off_type fino_a(std::size_t n) const {
        off_type somma = 0;
        for (std::size_t i = 0; i < n; ++i)
            if (passi[i].tipo == passo::pezzo)
                somma += static_cast<off_type>(passi[i].testo.size());
        return somma;
    }
    off_type posizione() const { return fino_a(prossimo) - (egptr() - gptr()); }

    struct passo {
        enum { pezzo, fine, guasto } tipo;
        std::string testo;
    };
    std::vector<passo> passi;
    std::size_t prossimo = 0;
    bool finita = false;
};

#endif
