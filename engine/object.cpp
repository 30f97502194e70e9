// SPDX-License-Identifier: MIT
#include "object.h"
#include "cn.h"

namespace Zorvan {

// Equal values of equal format; NaN equals NaN so that a stored NaN compares as unchanged.
bool Cn::operator==(const Cn& other) const
{
    if (m_format != other.m_format)
        return false;
    return m_value == other.m_value || (m_value != m_value && other.m_value != other.m_value);
}

} // namespace Zorvan
