#pragma once

#include <QImage>
#include <QString>

namespace tarvelo::test {

// The first page of a PDF file as a reader shows it, at 72 dpi, by pdftoppm (poppler-utils); null,
// with a test failure, when it cannot be made.
QImage PdfPage(const QString& pdf);

}  // namespace tarvelo::test
