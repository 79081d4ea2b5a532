#pragma once

#include <QImage>
#include <QString>

// Number of entries of the folder whose name contains capName (case-sensitive): files and
// sub-folders, "." and ".." included, hidden (dot) entries left out. An empty capName and a
// folder that does not exist give 0.
int countCaptureEntries(const QString& folder, const QString& capName);

// capName + number with leading zeros to three digits + ".bmp": PelCap001.bmp, PelCap1000.bmp.
QString captureFileName(const QString& capName, int number);

// The path of a capture file: capStr joined with the name. A capStr without a trailing
// separator still names the folder, so the file lands where it is counted.
QString captureFilePath(const QString& capStr, const QString& fileName);

// What a capture of a picture shown at that size says: it has no width or no height, so there
// is nothing to capture.
QString emptyPictureText(QSize shown);

// Writes image as a 24-bit BMP file named for number in the folder capStr, never replacing an
// existing entry: when that number's file exists, the next free number is taken. Returns the
// number written. On failure nothing is left behind and PelmorError
// "ファイル <path> を作成できません" is thrown with the full path of the file; an empty image
// is refused with emptyPictureText and creates nothing.
int writeCaptureFile(const QImage& image, const QString& capStr, const QString& capName,
                     int number);
