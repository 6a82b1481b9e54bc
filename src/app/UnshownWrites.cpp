/*
 * Holds the fixed list of write statements that compare nothing a window showed, grouped by the
 * part of the program they serve: the login and the consoles, the order desk, the three modes of a
 * stock sheet's upload, the bibliographic searches and the MARC work. Each brace group fills an
 * Unshown in field order: the function that holds or shows the statement, the table, the reason it
 * needs no comparison, and the statement text, with each part made at run time written as «what
 * makes it». UnshownWrites builds the list once and hands every caller the same read-only list.
 */
#include "app/UnshownWrites.h"

namespace FormEdit {

// The list is a function-local static, so it is built on the first call, once, and each later call
// returns a reference to that same object; being const, it cannot be changed through that
// reference. Entries keep the order they are written in. One function may stand here several
// times, once per statement: StockBook::Uploader::updateAll has three entries, one per upload
// mode, and OfficeStore::DeleteOffice has two, one per table it writes. The same statement text
// under two function names is two entries, as with the attempt-supplier update.
const QList<Unshown>& UnshownWrites() {
  // Take the StockBook::ReleaseOneCopy entry: function "StockBook::ReleaseOneCopy", table
  // "VorevAro", a reason naming it a relative change, and the statement whose trailing
  // «OfficeTables::WriteCondition(VorevAro)» stands for the condition added when it runs. Being
  // relative, two releases from a stored stock of 5 leave 3 whatever a window showed. Other
  // entries carry their comparison inside the statement instead, as the VERSION update does with
  // coalesce(version, '') = :shown. Table names differ in letter case between entries (VorevAro,
  // vorevaro), which the header's matching rule sets aside.
  static const QList<Unshown> writes{
      // The login and the consoles.
      {"RehashPlainPassword", "folioark_user_prg",
       "A login's plain password rewritten as its hash, only while the row still holds that plain password "
       "(compared in the statement): the same password in its stored form.",
       "update folioark_user_prg set password = :hash where no = :no and toolname = 'S' and password = :old"},
      {"TLogin::OKBtnClick", "folioark_user_prg", "The login's own last-login time, a mark the program keeps.",
       "update folioark_user_prg set lastlogin = :uLlogin "
       "where id = :uID and toolname='S' and officecode = :uOfficecode"},
      {"VersionStore::Write", "VERSION",
       "The release version the updaters read, typed in the version console: written only while the row holds "
       "the version the console showed (compared in the statement); one stored since is asked about first.",
       "update VERSION set version=:ver where TARGET = :t and coalesce(version, '') = :shown"},
      {"refuseRetiredCode", "OfficeCodeRetired",
       "The program's own record of a deleted office's code, taken away once no row holds the code (read just "
       "before).",
       "delete from OfficeCodeRetired where OFFICECODE = :code"},
      {"OfficeStore::DeleteOffice", "FOLIOARK_USER_PRG",
       "The office's logins go with it: exactly those the clerk was asked about, compared under the office "
       "lock in the same transaction.",
       "delete from FOLIOARK_USER_PRG where OFFICECODE = :uOFFICECODE"},
      {"OfficeStore::DeleteOffice", "OfficeCodeRetired",
       "The program's own record that a deleted office's code still has rows under it.",
       "replace into OfficeCodeRetired (OFFICECODE, OFFICEDEPT, RETIRED) values (:code, :name, now())"},
      // The order desk.
      {"DlsMng::PortalAccountOf", "DLSMng",
       "The station seals a portal password kept in clear, only while the row still holds that clear value "
       "(compared in the statement): the same password, sealed.",
       "update DLSMng set dls_pass = :sealed "
       "where idx = :idx and cast(dls_pass as binary) = cast(:clear as binary)«OfficeTables::WriteCondition(DLSMng)»"},
      {"PortalKey::Record", "SealingKey",
       "The program's own record of the installation's sealing key (its fingerprint and the station that made "
       "it).",
       "replace into SealingKey (name, fingerprint, station, settings_file, made) "
       "values (:n, :f, :s, :file, now())"},
      {"Stock::AttemptSupplierStatement", "OrderDetailMng_2",
       "Not sent: the statement a typed supplier of attempts 2 and 3 is stored with, as the receipt list shows it "
       "to the clerk first; the write itself goes through the declaration (LineSteps::WriteLine).",
       "update OrderDetailMng_2 set «AttemptSupplierColumn(...)» = :ODBALJUCOM , «AttemptTimeColumn(...)» = :chdate "
       "where odkey = :ODKEY «OfficeTables::Condition(OrderDetailMng_2)» and idx = :IDX"},
      {"TfrmkumsuList::AdvColumnGrid2EditCellDone", "OrderDetailMng_2",
       "Not sent: the receipt list shows the clerk the statement a typed supplier is stored with; the write goes "
       "through the declaration (LineSteps::WriteLine).",
       "update OrderDetailMng_2 set «AttemptSupplierColumn(...)» = :ODBALJUCOM , «AttemptTimeColumn(...)» = :chdate "
       "where odkey = :ODKEY «OfficeTables::Condition(OrderDetailMng_2)» and idx = :IDX"},
      {"Receipt::ChangeStock", "VorevAro", "A relative change of the stock row: copies received or given back.",
       "update VorevAro set stock = stock + :stock where idx = :idx«OfficeTables::WriteCondition(VorevAro)»"},
      {"Receipt::ReceiveLocked", "OrderDetailMng_2",
       "A receipt of a line still open: the line is read under its lock in the same transaction and written "
       "only while no receipt stands (and only while the steps the receipt builds on are as its list showed "
       "them, compared through the declaration, stock/LineSteps); it sets the receipt's own columns, and the "
       "release of a book the office keeps no stock of only while no release stands.",
       "update OrderDetailMng_2 set odipgo = :ODIPGO, odipgoamount = :ODIPGOAMOUNT, odipgostock = :ODIPGOSTOCK , "
       "odchulgo = :odchulgo, odchulgoamount = :odchulgoamount "
       "where odkey = :ODKEY «OfficeTables::Condition(OrderDetailMng_2)» and idx = :IDX"},
      {"Receipt::CancelLocked", "OrderDetailMng_2",
       "The receipt and release stored on the line are cleared only while the steps the cancel builds on are as "
       "the list showed them (read under the line's lock and compared through the declaration in the same "
       "transaction, stock/LineSteps); the copies the receipt took and that were not released go back to stock.",
       "update OrderDetailMng_2 set odipgo = :ODIPGO, odipgoamount = 0, odipgostock = NULL, "
       "odchulgo = :ODCHULGO, odchulgoamount = 0 "
       "where odkey = :ODKEY «OfficeTables::Condition(OrderDetailMng_2)» and idx = :IDX"},
      // A stock sheet's upload, in each of its three modes: the sheet's count is the stock, or is added to it,
      // or only the stock number is written.
      {QStringLiteral("StockBook::Uploader::updateAll"), QStringLiteral("VorevAro"),
       QStringLiteral("a stock sheet's rows, found by ISBN in the office's stock: the sheet's count is the stock, "
                      "whatever the table holds. The values written are the sheet's, not a list's of the table "
                      "(rows a list read go over what it showed, through the declaration); a sheet's row uploaded "
                      "again keeps the sheet's meaning"),
       QStringLiteral("update vorevaro v join («.join(...)») d on v.isbn = d.i set v.stock = d.s, v.mngcode = d.m "
                      "where 1=1«OfficeTables::Condition(VorevAro)»")},
      {QStringLiteral("StockBook::Uploader::updateAll"), QStringLiteral("VorevAro"),
       QStringLiteral("a stock sheet's rows, found by ISBN in the office's stock: the sheet's count is added to the "
                      "stock (a relative change), after the clerk was told which books the office keeps and asked"),
       QStringLiteral("update vorevaro v join («.join(...)») d on v.isbn = d.i set v.stock = v.stock + d.s, "
                      "v.mngcode = d.m where 1=1«OfficeTables::Condition(VorevAro)»")},
      {QStringLiteral("StockBook::Uploader::updateAll"), QStringLiteral("VorevAro"),
       QStringLiteral("a stock sheet's rows, found by ISBN in the office's stock: the sheet's stock number alone, "
                      "whatever the table holds, as the sheet gives it"),
       QStringLiteral("update vorevaro v join («.join(...)») d on v.isbn = d.i set v.mngcode = d.m "
                      "where 1=1«OfficeTables::Condition(VorevAro)»")},
      {QStringLiteral("StockBook::Uploader::storeOne"), QStringLiteral("VorevAro"),
       QStringLiteral("a stock sheet's row stored by itself (its chunk names one book twice), as updateAll stores "
                      "a chunk: the sheet's count is the stock"),
       QStringLiteral("update vorevaro set stock = :STOCK, mngcode = :MNGCODE "
                      "where isbn in (:ISBN, :TWIN)«OfficeTables::Condition(VorevAro)»")},
      {QStringLiteral("StockBook::Uploader::storeOne"), QStringLiteral("VorevAro"),
       QStringLiteral("a stock sheet's row stored by itself (its chunk names one book twice), as updateAll stores "
                      "a chunk: the sheet's count added to the stock"),
       QStringLiteral("update vorevaro set stock = stock + :STOCK, mngcode = :MNGCODE "
                      "where isbn in (:ISBN, :TWIN)«OfficeTables::Condition(VorevAro)»")},
      {QStringLiteral("StockBook::Uploader::storeOne"), QStringLiteral("VorevAro"),
       QStringLiteral("a stock sheet's row stored by itself (its chunk names one book twice), as updateAll stores "
                      "a chunk: the stock number alone"),
       QStringLiteral("update vorevaro set mngcode = :MNGCODE "
                      "where isbn in (:ISBN, :TWIN)«OfficeTables::Condition(VorevAro)»")},
      {QStringLiteral("StockBook::DeleteAll"), QStringLiteral("VorevAro"),
       QStringLiteral("every stock row of the office, listed or not, after the clerk's confirmation that says so "
                      "and how many rows go, and only while the office holds that many (counted under their locks "
                      "in the delete's transaction)"),
       QStringLiteral("delete from vorevaro where 1=1«OfficeTables::WriteCondition(VorevAro)»")},
      {QStringLiteral("StockBook::ReleaseOneCopy"), QStringLiteral("VorevAro"),
       QStringLiteral("a relative change: one copy off the stock as it stands (stock = stock - 1)"),
       QStringLiteral("update VorevAro set stock = stock - 1 "
                      "where idx = :IDX «OfficeTables::WriteCondition(VorevAro)»")},
      // The bibliographic searches.
      {"AladinSearch::SaveCatalogueRow", "BookMng",
       "Categories filled in only where the catalogue row has none of the three (the statement's condition).",
       "update BookMng set category1 = :CATEGORY1, category2 = :CATEGORY2 , category3 = :CATEGORY3 "
       "WHERE isbn in (:ISBN«+») and (category1 is null or category1= :n) and (category2 is null or category2 = :n) "
       "and (category3 is null or category3 = :n) «OfficeTables::WriteCondition(BookMng)»"},
      {"BookSearch::LoadStoredWords", "NOT_SEARCHTALVERN",
       "The program's own queue of words no search found: a word taken into the window is marked taken.",
       "update NOT_SEARCHTALVERN set chk=:chk where no =:cno"},
      {"BookSearch::PurgeStoredWords", "not_searchtalvern",
       "The program's own queue of words no search found: the words marked taken are deleted.",
       "delete from not_searchtalvern where chk=:ck"},
      // The MARC work.
      {"CreateMarc::SaveRecord", "MARCSCH",
       "The search row's edit date, stamped in the transaction that writes its record.",
       "update MARCSCH set EDITDATE = :modidate where ISBNKEY in (:isbn, :twin)"},
      {"CreateMarc::UpdateStored", "MARCSCH",
       "The search row's checked mark, written in the record door's transaction after the record's text was "
       "written over the state read.",
       "update MARCSCH set checked = 'y' where no = :no"},
      {"CreateMarc::UpdateStored", "MARCSCH",
       "The search row's edit date, written in the record door's transaction after the record's text was "
       "written over the state read.",
       "update MARCSCH set editdate = :editdate where no = :no"},
      {"MarcUpload::SaveTempGrid", "MARCTEMP",
       "The import's own parked grid of the login's user, replaced whole by the grid; one the window loaded or "
       "stored is replaced only in the state it saw (compared under the MARCTEMP lock in the same transaction), "
       "one parked at another station since is asked about first.",
       "delete from MARCTEMP where USERID = :UserID and LISTNUM is null"},
      {"Bench::SaveList", "MARCTEMP",
       "The user's own temporary lists: the oldest goes when they are full.",
       "delete from MARCTEMP where USERID = :UserID «OfficeTables::Condition(MARCTEMP)» and LISTNUM = 1"},
      {"Bench::SaveList", "MARCTEMP",
       "The user's own temporary lists: when the oldest went, the others' numbers move down by one (a relative "
       "change).",
       "update MARCTEMP set LISTNUM = LISTNUM - 1 where USERID = :UserID «OfficeTables::Condition(MARCTEMP)»"},
      {"Bench::DeleteList", "MARCTEMP",
       "The user's own temporary list, only while the list at that number carries the name and the rows the "
       "list grid showed (compared under the lists' lock in the same transaction).",
       "delete from MARCTEMP where USERID = :UserID «OfficeTables::Condition(MARCTEMP)» and LISTNUM = :LISTNUM"},
      {"Bench::DeleteList", "MARCTEMP",
       "The numbers of the user's own temporary lists after the one deleted move down by one (a relative "
       "change).",
       "update MARCTEMP set LISTNUM = LISTNUM - 1 "
       "where USERID = :UserID «OfficeTables::Condition(MARCTEMP)» and LISTNUM > :LISTNUM"},
      {"Bench::SaveWorkList", "project_tmpMarc",
       "The project's work list replaced whole by the grid's rows, only while the rows stored are those the "
       "window read (compared under their locks in the same transaction).",
       "delete from project_tmpMarc where projectcode = :projectcode"},
      {"Bench::UpdateWorkRowsInOrder", "project_tmpMarc",
       "The ticked work rows written only while the rows stored are those the window read (compared under "
       "their locks in the same transaction).",
       "update project_tmpMarc set isbn = :isbn, title = :title, author = :author, publisher = :publisher, "
       "pubyear = :pubyear, marctext = :marctext, modifyid = :modifyid, modifydate = :modifydate, snover = :snover "
       "where no = :no and projectcode = :projectcode"},
  };
  // The reference stays valid for the rest of the run, since the static outlives every call; a
  // caller may keep it rather than copy the list.
  return writes;
}

}  // namespace FormEdit
