#pragma once

#include <cfenv>

namespace platform {

// The library's code runs with every floating-point exception masked, and the host gets its own
// floating-point state back afterwards. A Delphi host runs with invalid operation, division by
// zero and overflow unmasked; Qt, the database drivers and the system's code below them count on
// the C runtime's masked default (under a 32-bit Windows host, a window shown otherwise never
// returns). What the library raised while masked is dropped, never left pending for the host's
// next floating-point instruction.
class MaskedFloatingPoint
{
public:
    MaskedFloatingPoint() noexcept;
    ~MaskedFloatingPoint();
    MaskedFloatingPoint(const MaskedFloatingPoint &) = delete;
    MaskedFloatingPoint &operator=(const MaskedFloatingPoint &) = delete;

private:
#ifdef _WIN32
    unsigned int m_hostControl = 0;
#else
    std::fenv_t m_host{};
#endif
};

} // namespace platform
