/*
 * Answers from fixed tables which instruments a plug-in file holds, judged by its file name alone;
 * the file is not opened. The plain names are tried first, then the one 64-bit build, then the
 * bundle and its variants. An empty list means the file is not known here.
 */
#include "vsti/KnownInstruments.h"

#include "vsti/PathText.h"

namespace {

// Plug-ins whose file name is their instrument's name.
const char *const PlainInstruments[] = {
    "Aurelia",        "Brassmonger",   "Cinderbell",       "Driftwood Keys", "Ember Pad",
    "Fathom Bass",    "Glasswing",     "Harbor Organ",     "Ironleaf Drums", "Juniper Strings",
    "Kestrel Lead",   "Lumen Choir",   "Marrow Synth",     "Nimbus Piano",   "Obsidian FM",
    "Pallas Poly",    "Quillon Mono",  "Rookery Perc",     "Saltmarsh EP",   "Tessellate",
    "Umber Bass",     "Vantablade",    "Wicker Harp",      "Xylem Mallets",  "Yarrow Pluck",
    "Zephyr Winds",   "Amberlight",    "Bellows Accordion", "Copperhorn",
};

// A 64-bit build whose instrument is named without the suffix.
const char *const SixtyFourBitFile = "Halcyon Sampler_x64";
// Only its length is used, so it has to be the ending of the file name above: cutting 4 characters
// leaves "Halcyon Sampler".
const char *const SixtyFourBitSuffix = "_x64";

// The host maker's instrument bundle holds three instruments; its edition
// variants carry only the first.
const char *const BundleFile = "Quellmark Trio";
const char *const BundleVariantFiles[] = {"Quellmark Trio Basis", "Quellmark Trio XR"};
// The order matters: the bundle variants get the entry at index 0, "Lattice".
const char *const BundleInstruments[] = {"Lattice", "Morrow", "Tidewell"};

} // namespace

QStringList knownInstrumentNames(const QByteArray &pluginPath)
{
    QByteArray name;
    // A path that cannot be split gives the same empty list as an unknown plug-in.
    if (!splitPath(pluginPath, nullptr, &name) || name.isEmpty())
        return {};
    for (const char *plain : PlainInstruments) {
        // The whole name has to match, letter case included: "aurelia" or "Aurelia 2" is not
        // recognised.
        if (name == plain)
            return {QString::fromLatin1(plain)};
    }
    if (name == SixtyFourBitFile) {
        QByteArray instrument = name;
        instrument.chop(int(qstrlen(SixtyFourBitSuffix)));
        return {QString::fromLatin1(instrument)};
    }
    if (name == BundleFile) {
        QStringList names;
        for (const char *instrument : BundleInstruments)
            names.append(QString::fromLatin1(instrument));
        return names;
    }
    for (const char *variant : BundleVariantFiles) {
        if (name == variant)
            return {QString::fromLatin1(BundleInstruments[0])};
    }
    return {};
}
