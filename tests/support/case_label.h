#pragma once

#include <ostream>
#include <string>

namespace tarvoli::testing {

// A case of a parameterised test names itself by a `label` or a `name` member.
template <class Case>
concept Labelled = requires(const Case& c)
{
    std::string(c.label);
};
template <class Case>
concept Named = requires(const Case& c)
{
    std::string(c.name);
};

template <class Case>
requires Labelled<Case> || Named<Case> std::string LabelOf(const Case& c)
{
    if constexpr (Labelled<Case>) {
        return std::string(c.label);
    } else {
        return std::string(c.name);
    }
}

// Cases print as their label, not as raw bytes. Found by the cases' own namespace through
// `using ::tarvoli::testing::PrintTo;`.
template <class Case>
requires Labelled<Case> || Named<Case>
void PrintTo(const Case& c, std::ostream* os)
{
    *os << LabelOf(c);
}

// Names parameterised cases by their label, for INSTANTIATE_TEST_SUITE_P.
struct CaseLabel {
    template <class Info>
    std::string operator()(const Info& info) const
    {
        return LabelOf(info.param);
    }
};

}  // namespace tarvoli::testing
