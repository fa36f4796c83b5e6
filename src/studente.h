// The person and student records, and their two reports on standard output.
#ifndef STUDENTE_STUDENTE_H
#define STUDENTE_STUDENTE_H

#include <iostream>
#include <string>
#include <utility>

class persona {
public:
    // The name is taken by value and moved in, so a caller that hands over
    // its own copy pays for no further one: a name can be very long.
    persona(int codice, std::string nome, int eta, float altezza)
        : nome(std::move(nome)), eta(eta), altezza(altezza), codice(codice) {}

    void visual() { std::cout << nome << "\n" << eta << "\n" << altezza << "\n"; }

protected:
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
        std::cout << "lo studente " << nome << "  di eta " << eta << "  e di altezza " << altezza
                  << " ha preso un voto di ";
        for (int i = 0; i <= 2; i++)
            std::cout << voti[i] << std::endl;
    }

private:
    int voti[3];
};

#endif
