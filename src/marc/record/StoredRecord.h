#pragma once
// Stored ISO 2709 records of another system, recognised by their structure: a table may hold records whose
// numbers count UTF-16 units (as the system's own builders store them), bytes of their UTF-8 form (as read
// from a UTF-8 file) or bytes of their CP949 form (as read from an ANSI file), whatever their leader/05
// holds. A record is read in the count its numbers agree with, and written into an ANSI file with its
// numbers counted again in CP949 bytes, every other unit as stored.
#include <QString>
#include <optional>

namespace StoredRecord {

enum class Count { Cp949Bytes, Utf16Units, Utf8Bytes };

// The count that the record's leader and directory agree with: its record length, base address and every
// field's place and field mark; none when no count does (a cut or damaged record, a text form).
std::optional<Count> CountOf(const QString& record);

// The record's tagged text form, read in that count.
QString TextOf(const QString& record, Count count);

// The record with its record length and directory counted in CP949 bytes: leader, tags, data area and the
// order of everything as stored. Empty, with `why` set, when a number would outgrow its digits or the leader
// and directory are not ASCII.
QString Cp949Counted(const QString& record, Count count, QString& why);

// Whether a record whose numbers agree with it holds a field or record mark inside a field (typed into a
// field by a writer that let marks through): written as stored, a reader would end the field there.
bool HoldsMarksInsideFields(const QString& record);

// Said of a stored record that cannot be read.
QString UnreadableText();

}  // namespace StoredRecord
