#pragma once

#include <QString>

#include <functional>

class memAPI;

// Fills the memory image at start-up: the fixed banks, the preset bank from
// beside the program and the user's bank files from the data folder. A user
// bank file that cannot be used is moved aside under an ErrorUserBank name so
// that the next start does not stumble over it again.
class BankLoader
{
public:
    // Every problem is told through this, one text per problem.
    using Report = std::function<void(const QString &text)>;

    // Bank 0 current, 1 editor backup, 2 keyboard dumps, 3 preset; user banks after.
    static constexpr int FixedBankCount = 4;
    static constexpr int PresetBank = 3;
    static constexpr int MaxBankCount = 128;

    BankLoader(memAPI &api, Report report);

    // All three steps in order.
    void loadAll(const QString &programFolder, const QString &dataFolder);

    void ensureFixedBanks();
    // BankPreset1.xml from beside the program, or else from the installed data
    // folder (programFilePath), into bank 3, which is named "Preset".
    void loadPresetBank(const QString &programFolder);
    // UserBank*.xml in the order the file system lists them; the folder is
    // created when it is missing. Returns the number of banks loaded.
    int loadUserBanks(const QString &dataFolder);

    // Moves a file aside within its folder under ErrorUserBank, a new braced
    // UUID and its former suffix; a failed move is left alone.
    static void quarantine(const QString &path);

private:
    void quarantineUndecodableNames(const QString &dataFolder);

    memAPI &m_api;
    Report m_report;
};
