/*
 * Declares a host parameter that a test configures and drives from one side while the module uses
 * it through the host interfaces on the other. The set-up methods fill fields that the interface
 * getters return directly. Value changes instead go through the private store(), so that clamping,
 * logging and reporting stay the same for every source. A test then checks the outcome with
 * value(), text(), isEditing() and log().
 */
#pragma once

#include "extension/host/IHostParameter.h"
#include "extension/host/IParameterIdentity.h"
#include "tests/support/mockhost/RefCountedMock.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

// A forward declaration is enough here, since the header just keeps a pointer to the handler.
class MockUpdateHandler;

// One host parameter: a plain value between minimum and maximum, an optional
// default, a kind, list indices and a value text. Every change is reported to
// the update handler (delivered later, between idle calls), and the calls that
// matter to a knob binding are written to log() in order.
class MockParameter final : public RefCountedMock<IHostParameter, IParameterIdentity> {
public:
    using TextFormat = std::function<std::u16string(double value)>;

    // The value should lie between minimum and maximum, because the clamp in store() applies to
    // later changes and not to this one.
    MockParameter(int32_t identifier, double minimum, double maximum, double value);

    // The set-up methods from here to setFlag write their fields silently: they add no log line
    // and send no update report, even when the shown text changes as a result.
    void setKind(int32_t kind) { m_kind = kind; }
    // Without a default, getDefault returns 0 and leaves the caller's variable untouched.
    void setDefault(std::optional<double> value) { m_default = value; }
    void setListIndices(int32_t first, int32_t last) { m_first = first; m_last = last; }
    void setCurrentListIndex(int32_t index) { m_current = index; }
    void setOwner(FUnknown* owner) { m_owner = owner; }
    // The handler is not owned and must outlive its use here. While it is null, changes are stored
    // and logged but not reported.
    void setUpdateHandler(MockUpdateHandler* updates) { m_updates = updates; }
    // The value text follows the value through format; a fixed text overrides it.
    void setTextFormat(TextFormat format) { m_format = std::move(format); }
    // Passing an empty optional removes the override, and the text follows the value again.
    void setFixedText(std::optional<std::u16string> text) { m_fixedText = std::move(text); }
    void setFlag(bool set) { m_flag = set; }
    // A host change that did not come from the module (the user, automation).
    void changeByHost(double value);

    double value() const { return m_value; }
    // Reflects the last setEditing call and does not count nesting: begin, begin, end leaves it
    // false.
    bool isEditing() const { return m_editing; }
    std::u16string text() const;
    const std::vector<std::string>& log() const { return m_log; }
    void clearLog() { m_log.clear(); }

    void QZ_HOSTCALL reserved3() override {}
    void QZ_HOSTCALL reserved4() override {}
    int32_t QZ_HOSTCALL getCurrentListIndex() override { return m_current; }
    void QZ_HOSTCALL reserved6() override {}
    int32_t QZ_HOSTCALL getFirstListIndex() override { return m_first; }
    int32_t QZ_HOSTCALL getLastListIndex() override { return m_last; }
    void QZ_HOSTCALL reserved9() override {}
    int32_t QZ_HOSTCALL getKind() override { return m_kind; }
    int32_t QZ_HOSTCALL getIdentifier() override { return m_identifier; }
    void QZ_HOSTCALL reserved12() override {}
    void QZ_HOSTCALL reserved13() override {}
    void QZ_HOSTCALL reserved14() override {}
    tresult QZ_HOSTCALL setEditing(int32_t begin) override;
    void QZ_HOSTCALL reserved16() override {}
    tresult QZ_HOSTCALL getValueText(char16_t* buffer, int32_t size) override;
    tresult QZ_HOSTCALL setValueFromText(const char16_t* text, int32_t flags) override;
    void QZ_HOSTCALL reserved19() override {}
    void QZ_HOSTCALL reserved20() override {}
    void QZ_HOSTCALL reserved21() override {}
    double QZ_HOSTCALL getValue() override { return m_value; }
    tresult QZ_HOSTCALL setValue(double value, int32_t flags) override;
    double QZ_HOSTCALL getMinimum() override { return m_minimum; }
    double QZ_HOSTCALL getMaximum() override { return m_maximum; }
    void QZ_HOSTCALL reserved26() override {}
    void QZ_HOSTCALL reserved27() override {}
    double QZ_HOSTCALL getNormalized() override;
    tresult QZ_HOSTCALL setNormalized(double value, int32_t flags) override;
    // The owner is returned as it was set, without adding a reference.
    FUnknown* QZ_HOSTCALL getOwner() override { return m_owner; }
    void QZ_HOSTCALL reserved31() override {}
    void QZ_HOSTCALL reserved32() override {}
    int32_t QZ_HOSTCALL getDefault(double* value) override;
    // Flag number 1 is the one that setFlag controls; other numbers answer 0.
    int32_t QZ_HOSTCALL testFlag(int32_t flag) override { return flag == 1 && m_flag ? 1 : 0; }

private:
    // Takes a plain value, not a normalized one; what becomes the first word of the log line.
    void store(double value, const char* what);

    int32_t m_identifier;
    double m_minimum;
    double m_maximum;
    double m_value;
    int32_t m_kind = 2;
    std::optional<double> m_default;
    int32_t m_first = 0;
    // The last index starts below the first, so the list range is empty until setListIndices is
    // called.
    int32_t m_last = -1;
    int32_t m_current = 0;
    bool m_flag = false;
    bool m_editing = false;
    FUnknown* m_owner = nullptr;
    MockUpdateHandler* m_updates = nullptr;
    TextFormat m_format;
    // While this holds a value, even an empty string, text() ignores both the format and the
    // number.
    std::optional<std::u16string> m_fixedText;
    std::vector<std::string> m_log;
};
