// The person and student records, and their two reports on standard output.
#ifndef STUDENTE_STUDENTE_H
#define STUDENTE_STUDENTE_H

#include <algorithm>
#include <cstddef>
#include <iostream>
#include <string>
#include <utility>

class persona {
public:
    // The name is taken by value and moved in, so a caller that hands over
    // its own copy pays for no further one: a name can be very long.
    persona(int codice, std::string nome, int eta, float altezza)
        : nome(std::move(nome)), eta(eta), altezza(altezza), codice(codice) {}

    void visual() {
        scrivi_nome();
        std::cout << "\n" << eta << "\n" << altezza << "\n";
    }

protected:
    void scrivi_nome() { scrivi_a_pezzi(nome, std::size_t{1} << 30); }

    // In pieces well under 2 GiB: a C runtime may count one write in an int
    // (Windows' does, and loops on the negative count it gets back), while a
    // name can be longer than that.
    static void scrivi_a_pezzi(const std::string& testo, std::size_t pezzo) {
        for (std::size_t da = 0; da < testo.size(); da += pezzo)
            std::cout.write(testo.data() + da,
                            static_cast<std::streamsize>(std::min(pezzo, testo.size() - da)));
    }

    std::string nome;
    int eta;
    float altezza;
    int codice; // kept as given; no report shows it
};

class studente : public persona {
public:
    studente(const int* voti, int codice, std::string nome, int eta, float altezza)
        : persona(codice, std::move(nome), eta, altezza) {
        for (int i = 0; i <= 2; i++)
            this->voti[i] = voti[i];
    }

    void esami() {
        std::cout << "lo studente ";
        scrivi_nome();
        std::cout << "  di eta " << eta << "  e di altezza " << altezza << " ha preso un voto di ";
        for (int i = 0; i <= 2; i++)
            std::cout << voti[i] << std::endl;
    }

private:
    int voti[3];
};

#endif
