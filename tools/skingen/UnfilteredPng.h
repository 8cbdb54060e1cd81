// Writes an image as an 8-bit RGBA PNG whose rows carry no filter.
//
// The editor decodes every skin image it shows while it starts. A toolkit's
// PNG writer picks a filter for each row, mostly the predictive one, whose
// undoing costs the reader more than the inflating itself. Rows without a
// filter, deflated at the highest level, decode about three times faster and
// come out smaller for these flat drawings. Opaque images are written with
// an alpha channel too: the toolkit reads them into one buffer and, finding
// no transparent pixel, turns it opaque in place, which is quicker than its
// reading of RGB rows. The pixels are the same either way.
#pragma once

#include <QImage>
#include <QString>

namespace UnfilteredPng {

bool write(const QImage &image, const QString &path);

} // namespace UnfilteredPng
