/*
 * Builds the controller names in two passes: every entry first gets its numbered text, then the
 * listed controllers replace theirs. The table is made on the first call of ccNameTable() and
 * lasts until the program ends, so the references handed out stay valid.
 */
#include "editor/pages/CCNameTable.h"

#include <array>

namespace {

struct NamedController
{
    int number;
    const char *fullName;
    const char *shortName;
};

constexpr NamedController NamedControllers[] = {
    {0, "Bank Select MSB", "BankMSB"},     {1, "Modulation Depth", "ModDpth"},
    {5, "Portamento Time", "PrtmtTm"},     {6, "Data Entry MSB", "DataMSB"},
    {7, "Channel Volume", "Volume"},       {10, "Pan", "Pan"},
    {11, "Expression", "Exp"},             {32, "Bank Select LSB", "BankLSB"},
    {38, "Data Entry LSB", "DataLSB"},     {64, "Hold1 (Damper)", "Hold1"},
    {65, "Portamento ON/OFF", "PrtmtSw"},  {66, "Sostenuto", "Soste"},
    {67, "Soft Pedal", "Soft"},            {71, "Filter Resonance", "FltReso"},
    {72, "Release Time", "RelTim"},        {73, "Attack time", "AtkTim"},
    {74, "Brightness", "Bright"},          {75, "Decay Time", "DcayTim"},
    {76, "Vibrato Rate", "VibRate"},       {77, "Vibrato Depth", "VibDpth"},
    {78, "Vibrato Delay", "VibDly"},       {91, "Reverb Send Level", "RevSend"},
    {93, "Chorus Send Level", "ChoSend"},  {100, "RPN LSB", "RPN LSB"},
    {101, "RPN MSB", "RPN MSB"},
};

std::array<CCName, 128> buildTable()
{
    std::array<CCName, 128> table;
    for (int n = 0; n < 128; ++n) {
        // Padded with zeros to three digits: 3 gives "CC#=003", which is seven characters and so
        // serves as the short name too.
        const QString unnamed = QStringLiteral("CC#=%1").arg(n, 3, 10, QLatin1Char('0'));
        table[n] = {unnamed, unnamed};
    }
    // The number indexes the table unchecked, so each row above must stay within 0 to 127.
    for (const NamedController &named : NamedControllers)
        table[named.number] = {QString::fromLatin1(named.fullName), QString::fromLatin1(named.shortName)};
    return table;
}

} // namespace

const CCName &ccNameTable(int number)
{
    static const std::array<CCName, 128> table = buildTable();
    // Static because the function returns a reference, which a local object would leave dangling.
    static const CCName none;
    return number >= 0 && number < 128 ? table[number] : none;
}
