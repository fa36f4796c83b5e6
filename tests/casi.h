// The tables of cases of the parameterised suites, and how what the unit
// tests compare is printed. Each case is named after its row, so that a
// test's name says what it tries and stays the same from one build to the
// next; and each row notes where it was written, since a failure is
// reported at the assertion that all the rows share.
#ifndef STUDENTE_CASI_H
#define STUDENTE_CASI_H

#include "lettura.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

// The start of every row: `RIGA("nome")` takes the line it stands on.
struct riga {
    const char* nome;
    const char* file;
    int linea;
};
#define RIGA(nome)                                                                                           \
    riga { nome, __FILE__, __LINE__ }

// A row shows as its name where GoogleTest prints the case's parameter.
inline std::ostream& operator<<(std::ostream& os, const riga& r) { return os << r.nome; }

struct nome_del_caso {
    template <typename T> std::string operator()(const testing::TestParamInfo<T>& info) const {
        return info.param.nome;
    }
};

// A suite over a table of rows: whatever fails in a case, from SetUp on,
// is followed by the file and line of its row, and the row's name.
template <typename T> class tabella : public testing::TestWithParam<T> {
    const testing::ScopedTrace dove{this->GetParam().file, this->GetParam().linea, this->GetParam().nome};
};

// GoogleTest would show an enum class by its bytes.
inline void PrintTo(esito e, std::ostream* os) {
    switch (e) {
    case esito::valido:
        *os << "esito::valido";
        return;
    case esito::non_numero:
        *os << "esito::non_numero";
        return;
    case esito::fuori_intervallo:
        *os << "esito::fuori_intervallo";
        return;
    }
    *os << "esito(" << static_cast<int>(e) << ")";
}

#endif
