// Saves user banks over and over until it is killed: the far end of the
// user bank files' kill test. Arguments: the data folder, then "rewrite"
// (the one user bank found there is written again and again) or "new"
// (bank 0 is kept as one new user bank after another, until the bank limit,
// then it waits). Before each save every template name of the bank becomes
// the round's number; after each save one line "saved" goes out.
// "once" writes the one user bank found there once, "export PATH" writes
// it to PATH once, and "create" keeps bank 0 as one new user bank: each says
// "saved", or the error on standard error with exit status 1 (the ownership
// tests run them as another user).
#include "device/api/memAPI.h"
#include "editor/files/BankFacts.h"
#include "editor/files/BankLoader.h"
#include "editor/files/UserBankFiles.h"

#include <QCoreApplication>
#include <QThread>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    if (arguments.size() < 3)
        return 2;
    const QString mode = arguments.at(2);
    const bool rewrite = mode == QLatin1String("rewrite");

    memAPI api;
    BankLoader(api, {}).ensureFixedBanks();
    UserBankFiles files(api, arguments.at(1));
    files.load([](const QString &text) { std::fprintf(stderr, "%s\n", qPrintable(text)); });

    const bool exporting = mode == QLatin1String("export") && arguments.size() == 4;
    if (mode == QLatin1String("once") || exporting || mode == QLatin1String("create")) {
        api.setStringValue(MemAddress(BankFacts::FirstUserBank, 0, MemAddress::TemplateNameItem, -1),
                           QStringLiteral("once"));
        QString error;
        const bool saved = exporting ? files.exportBank(BankFacts::FirstUserBank, arguments.at(3), &error)
            : mode == QLatin1String("once") ? files.saveBank(BankFacts::FirstUserBank, &error)
                                            : files.saveCurrentAsNewBank(QStringLiteral("Created"), &error) >= 0;
        if (!saved) {
            std::fprintf(stderr, "%s\n", qPrintable(error));
            return 1;
        }
        std::printf("saved\n");
        return 0;
    }
    const int bank = rewrite ? BankFacts::FirstUserBank : 0;

    for (int round = 1;; ++round) {
        for (int t = 0; t < BankFacts::TemplateCount; ++t)
            api.setStringValue(MemAddress(bank, t, MemAddress::TemplateNameItem, -1), QString::number(round));
        QString error;
        const bool saved = rewrite
            ? files.saveBank(bank, &error)
            : files.saveCurrentAsNewBank(QStringLiteral("Bank %1").arg(round), &error) >= 0;
        if (!saved) {
            std::fprintf(stderr, "%s\n", qPrintable(error));
            return 1;
        }
        std::printf("saved\n");
        std::fflush(stdout);
        while (!rewrite && api.bankCount() >= BankFacts::MaxBanks)
            QThread::sleep(1);
    }
}
