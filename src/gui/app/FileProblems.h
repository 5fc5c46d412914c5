#pragma once

#include <QString>

// The user is told why a file could not be written or read in a Chinese sentence found from the
// file's situation; the layers' own technical reasons are for velmora-cli's error output.

// Why a file could not be written at `path`: a missing folder, missing rights, a read-only file, a
// full disk, or else a file held by another program.
QString WriteFailureReason(const QString &path);
// Why an investigation material at `path` could not be read.
QString MaterialFailureReason(const QString &path);
