/*
 * Builds the fixed table of host editions from version numbers and name patterns, 26 entries in
 * all: five for each of versions 9 to 6, then 5.5, then the five version-5 names.
 */
#include "vsti/HostEditions.h"

QList<HostEdition> hostEditions()
{
    QList<HostEdition> editions;
    for (int version : {9, 8, 7, 6}) {
        const QString n = QString::number(version);
        const QString ostrik = QLatin1String("Ostrik ") + n;
        const QString veltra = QLatin1String("Veltra ") + n;
        const QString basis = QLatin1String("Veltra NL XR Basis ") + n;
        editions.append({ostrik, ostrik, ostrik, QStringLiteral("Ostrik")});
        editions.append({veltra, veltra, veltra, QStringLiteral("Veltra")});
        // Shares its settings name with the entry above, as the two basis entries below do, so a
        // settings name alone does not identify an entry.
        editions.append({veltra, QLatin1String("Veltra Crest ") + n, veltra, QStringLiteral("Veltra Crest")});
        editions.append({basis, QLatin1String("Veltra Basis ") + n, basis, QStringLiteral("Veltra Basis")});
        editions.append({basis, QLatin1String("Veltra XR ") + n, basis, QStringLiteral("Veltra XR")});
    }
    // The program name drops the ".5", so it cannot be derived from the settings name.
    editions.append({QStringLiteral("Ostrik 5.5"), QStringLiteral("Ostrik 5.5"), QStringLiteral("Ostrik 5"),
                     QStringLiteral("Ostrik")});
    for (const QString &name : version5EditionNames())
        editions.append({name, QString(), QString(), QString()});
    return editions;
}

QStringList version5EditionNames()
{
    return {QStringLiteral("Ostrik 5"), QStringLiteral("Veltra 5"), QStringLiteral("Veltra Atelier 5"),
            QStringLiteral("Veltra Primer 5"), QStringLiteral("Veltra XR 5")};
}
