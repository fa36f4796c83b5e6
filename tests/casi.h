// Names each case of a parameterised suite after its row, so that a test's
// name says what it tries and stays the same from one build to the next.
#ifndef STUDENTE_CASI_H
#define STUDENTE_CASI_H

#include <gtest/gtest.h>

#include <string>

struct nome_del_caso {
    template <typename T> std::string operator()(const testing::TestParamInfo<T>& info) const {
        return info.param.nome;
    }
};

#endif
