/*
 * Implements the parameter's value changes, its text conversion and its log. Plain, normalized and
 * text input as well as host changes all end in store(), which clamps, logs and then reports a
 * real change.
 */
#include "tests/support/mockhost/MockParameter.h"

#include "tests/support/mockhost/MockUpdateHandler.h"

#include <algorithm>
#include <cstdio>

namespace {

std::u16string widen(const std::string& text)
{
    return std::u16string(text.begin(), text.end());
}

std::string narrowAscii(const std::u16string& text)
{
    std::string narrow;
    for (char16_t unit : text)
        narrow.push_back(unit < 128 ? char(unit) : '?');
    return narrow;
}

std::string formatNumber(double value)
{
    char text[64];
    // Six significant digits are kept, so 0.1234567 appears as 0.123457 in texts and log lines.
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

} // namespace

MockParameter::MockParameter(int32_t identifier, double minimum, double maximum, double value)
    : m_identifier(identifier), m_minimum(minimum), m_maximum(maximum), m_value(value)
{
}

std::u16string MockParameter::text() const
{
    if (m_fixedText)
        return *m_fixedText;
    return m_format ? m_format(m_value) : widen(formatNumber(m_value));
}

void MockParameter::changeByHost(double value)
{
    store(value, "host");
}

void MockParameter::store(double value, const char* what)
{
    const double clamped = std::min(std::max(value, m_minimum), m_maximum);
    // Logging comes before the equality test, so a write without effect is still seen. With a
    // range of 0 to 1 and the value at 1, setting 5 logs "set 1" and reports nothing.
    m_log.push_back(std::string(what) + " " + formatNumber(clamped));
    if (clamped == m_value)
        return;
    m_value = clamped;
    if (m_updates)
        m_updates->changed(unknown());
}

tresult MockParameter::setEditing(int32_t begin)
{
    m_editing = begin != 0;
    m_log.push_back(begin ? "begin" : "end");
    return kResultOk;
}

tresult MockParameter::getValueText(char16_t* buffer, int32_t size)
{
    if (!buffer || size <= 0)
        return kInvalidArgument;
    const std::u16string shown = text();
    // The size includes the terminator: "0.25" in a buffer of 4 becomes "0.2" and a zero.
    const std::size_t count = std::min<std::size_t>(shown.size(), std::size_t(size - 1));
    std::copy(shown.begin(), shown.begin() + count, buffer);
    buffer[count] = 0;
    return kResultOk;
}

tresult MockParameter::setValueFromText(const char16_t* text, int32_t)
{
    if (!text)
        return kInvalidArgument;
    const std::string narrow = narrowAscii(text);
    double parsed = 0;
    // A leading number is enough, so "12 dB" reads as 12. Text without one, or empty text, changes
    // and logs nothing.
    if (std::sscanf(narrow.c_str(), "%lf", &parsed) != 1)
        return kResultFalse;
    m_log.push_back("text " + narrow);
    store(parsed, "set");
    return kResultOk;
}

tresult MockParameter::setValue(double value, int32_t)
{
    store(value, "set");
    return kResultOk;
}

double MockParameter::getNormalized()
{
    const double range = m_maximum - m_minimum;
    // An empty range yields 0 instead of a division by zero.
    return range > 0 ? (m_value - m_minimum) / range : 0.0;
}

tresult MockParameter::setNormalized(double value, int32_t)
{
    // The log shows the plain value: 0.75 on a range of -20 to 20 logs "normalized 10".
    store(m_minimum + value * (m_maximum - m_minimum), "normalized");
    return kResultOk;
}

int32_t MockParameter::getDefault(double* value)
{
    if (!m_default || !value)
        return 0;
    *value = *m_default;
    return 1;
}
