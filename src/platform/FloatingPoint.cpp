#include "platform/FloatingPoint.h"

#ifdef _WIN32
#include <float.h>
#endif

namespace platform {

#ifdef _WIN32
// The C runtime's own control word, which on x86 sets the x87 unit and SSE alike (mingw's
// feholdexcept leaves SSE's masks as they were); elsewhere the C library's environment does.
MaskedFloatingPoint::MaskedFloatingPoint() noexcept : m_hostControl(_controlfp(0, 0))
{
    _clearfp();
    _controlfp(_MCW_EM, _MCW_EM);
}

MaskedFloatingPoint::~MaskedFloatingPoint()
{
    _clearfp();
    _controlfp(m_hostControl, _MCW_EM);
}
#else
MaskedFloatingPoint::MaskedFloatingPoint() noexcept
{
    std::feholdexcept(&m_host);
}

MaskedFloatingPoint::~MaskedFloatingPoint()
{
    std::fesetenv(&m_host);
}
#endif

} // namespace platform
