#pragma once
// The KORMARC check of a record: a plain-text report, one finding a line, each line ended by CR LF.
#include <QString>

// The record in the on-screen form (or the tagged text form), lines joined by line breaks. Returns the
// empty text when there is no finding. Changes nothing.
QString MarcErrorCheck(const QString& recordText);
