/*
 * Keeps one table that maps each BOOKDATA element column to its grid column and caption in the
 * KORMARC and USMARC layouts, and derives from it the caption rows, the insert column list and the
 * order of each row's values. SaveToBookdata passes over blank grid rows, builds each book's
 * values (the main ISBN through StoredIsbn, the other cells trimmed) and hands them to
 * StoreInChunks. StoreInChunks drives ChunkedStore with values made one chunk ahead and a
 * KeyedInserter per chunk, and turns a stopped run into an AppError. The INFO_BOOK upload reads
 * sheet rows from row 2 and columns 1 to 27 straight from the SheetReader. RowAuthorMark picks an
 * author, a title and a lookup key by layout and table, then asks MakeAuthorMark.
 */
#include "bookimport/TALVERNBookLogic.h"

#include <algorithm>
#include <exception>
#include <vector>

#include "app/ChunkedStore.h"
#include "app/StoredRows.h"
#include "common/AuthorMark.h"
#include "common/Unit4.h"
#include "platform/AppError.h"
#include "platform/MadeAhead.h"
#include "platform/SheetReader.h"
#include "platform/SqlConnection.h"
#include "platform/TextUtil.h"

namespace TALVERNBook {

namespace {
// 대표isbn(020_a): sheet column C, grid column 2, in both layouts.
constexpr int kIsbnColumn = 2;

// clang-format off
const std::vector<BookColumn> kColumns = {
    {"T_000_A_TYPE2", 0, 0, u"국가구분", nullptr},
    {"T_000_A_PAN", 94, 111, u"판형(A4,12*32)", nullptr},
    {"T_000_A_COVER", 95, 112, u"커버형태(S/H)", nullptr},
    {"T_007_TYPE", 1, 1, u"자료유형(TYPE)", nullptr},
    {"T_020_A_ISBN", 2, 2, u"대표isbn(020_a)", nullptr},
    {"T_020_G_ISBN", 3, 3, u"isbn부가번호(020_g)", nullptr},
    {"T_020_A_ISBN_ETC", 4, 4, u"기타isbn(020_a_etc)", nullptr},
    {"T_020_A_ISBN_ST", 5, 5, u"세트isbn(020_a_set)", nullptr},
    {"T_022_A_ISSN", 6, 6, u"issn", nullptr},
    {"T_034_A_MAPCODE", 7, 7, u"지도제작의수치데이타(034_a)", nullptr},
    {"T_040_A_REG_DEPART", 96, 113, u"최초등록기관", nullptr},
    {"T_040_C_MOD_DEPART", 97, 114, u"수정기관", nullptr},
    {"T_041_A_LANG", 8, 8, u"본문언어(041_a)", nullptr},
    {"T_041_H_LANG", 9, 9, u"원서언어(041_h)", nullptr},
    {"T_049_A_REG_NUM", 98, 115, u"등록번호", nullptr},
    {"T_049_F_CODE", 99, 116, u"별치기호", nullptr},
    {"T_050_00_A_DDC", 10, 10, u"LC분류(050_00)", nullptr},
    {"T_050_04_A_DDC", 11, 11, u"LC분류(050_04)", nullptr},
    {"T_050_B4_A_DDC", 12, 12, u"LC분류(050_B4)", nullptr},
    {"T_050_B0_A_DDC", 13, 13, u"LC분류(050_B0)", nullptr},
    {"T_056_A_CALL", 14, 14, u"KDC", u"KDC(056_a)"},
    {"T_056_A_CALL_PC", 15, 15, u"KDC판", nullptr},
    {"T_082_A_CALL", 16, 16, u"DDC", u"DDC(082_a)"},
    {"T_082_A_CALL_PC", 17, 17, u"DDC판", nullptr},
    {"T_082_00_A_CALL", -1, 18, nullptr, u"DDC(082_00_a)"},
    {"T_082_04_A_CALL", -1, 19, nullptr, u"DDC(082_04_a)"},
    {"T_090_A_LIBCODE", 18, 20, u"분류번호(090_a)", nullptr},
    {"T_090_B_AUTHOR_CODE", 19, 21, u"저자기호(090_b)", nullptr},
    {"T_240_A_UNITY_TITLE", 20, 22, u"통일서명(240_a)", nullptr},
    {"T_245_A_TITLE", 21, 23, u"서명(245_a)", nullptr},
    {"T_245_20_A_TITLE", 22, -1, u"서명(245_20_a)", nullptr},
    {"T_245_C_ETC_TITLE", 23, 34, u"잡제(245_c)", u"저자(245_c)"},
    {"T_245_B_TITLE", 24, 33, u"부서명(245_b)", nullptr},
    {"T_245_D_AUTH", 25, -1, u"제1저자(245_d)", nullptr},
    {"T_245_E_AUTH", 26, -1, u"공저자(245_e)", nullptr},
    {"T_245_E_CAUTH", 27, -1, u"번역자(245_e)", nullptr},
    {"T_245_N_VOLNUM", 28, 35, u"권차번호(245_n)", nullptr},
    {"T_245_X_EQUALITY_TITLE", 29, -1, u"대등서명(245_x)", nullptr},
    {"T_245_P_VOL_TITLE", 30, 36, u"권차서명(245_p)", nullptr},
    {"T_245_00_A_TITLE", -1, 24, nullptr, u"서명(245_00_a)"},
    {"T_245_02_A_TITLE", -1, 25, nullptr, u"서명(245_02_a)"},
    {"T_245_03_A_TITLE", -1, 26, nullptr, u"서명(245_03_a)"},
    {"T_245_04_A_TITLE", -1, 27, nullptr, u"서명(245_04_a)"},
    {"T_245_10_A_TITLE", -1, 28, nullptr, u"서명(245_10_a)"},
    {"T_245_12_A_TITLE", -1, 29, nullptr, u"서명(245_12_a)"},
    {"T_245_13_A_TITLE", -1, 30, nullptr, u"서명(245_13_a)"},
    {"T_245_14_A_TITLE", -1, 31, nullptr, u"서명(245_14_a)"},
    {"T_245_15_A_TITLE", -1, 32, nullptr, u"서명(245_15_a)"},
    {"T_246_I_SUBTITLE", 31, 37, u"관제등관련정보(246_i)", nullptr},
    {"T_246_11_A_TITLE", 32, 40, u"대등표제(246_11_a)", nullptr},
    {"T_246_12_A_TITLE", 33, 41, u"식별표제(246_12_a)", nullptr},
    {"T_246_13_A_TITLE", 34, 42, u"기타표제(246_13_a)", nullptr},
    {"T_246_14_A_TITLE", 35, 43, u"표지표제(246_14_a)", nullptr},
    {"T_246_15_A_TITLE", 36, 44, u"부표지표제(246_15_a)", nullptr},
    {"T_246_16_A_TITLE", 37, 45, u"권두표제(246_16_a)", nullptr},
    {"T_246_17_A_TITLE", 38, 46, u"난외표제(246_17_a)", nullptr},
    {"T_246_18_A_TITLE", 39, 47, u"책등표제(246_18_a)", nullptr},
    {"T_246_19_A_TITLE", 40, 48, u"원표제(246_19_a)", nullptr},
    {"T_246_1B_I_TITLE", -1, 38, nullptr, u"관제등관련정보(246_1B_i)"},
    {"T_246_1B_A_TITLE", -1, 39, nullptr, u"관제등관련정보(246_1B_a)"},
    {"T_250_A_EDIT", 41, 49, u"판사항(250_a)", nullptr},
    {"T_255_A_SCALE", 42, 50, u"지도축척(255_a)", nullptr},
    {"T_260_A_PUB_LOCATION", 43, 51, u"발행지(260_a)", nullptr},
    {"T_260_B_PUBLICATION", 44, 52, u"발행자(260_b)", nullptr},
    {"T_260_C_PUBYEAR", 45, 53, u"발행년(260_c)", nullptr},
    {"T_300_A_PAGE", 46, 54, u"페이지(300_a)", nullptr},
    {"T_300_B_INSET", 47, 55, u"삽화/도판(300_b)", nullptr},
    {"T_300_C_SZ_HIGH", 48, 56, u"책크기(300_c)", nullptr},
    {"T_300_E_DATA2", 49, 57, u"딸림자료(300_e)", nullptr},
    {"T_440_A_TITLE", 50, -1, u"총서명(440_a)", nullptr},
    {"T_440_10_A_TITLE", 51, -1, u"총서명(440_10_a)", nullptr},
    {"T_440_N_VOL_NUM", 52, -1, u"총서의 편번호(440_n)", nullptr},
    {"T_440_P_PYUN_TITLE", 53, -1, u"총서의 편서명(440_p)", nullptr},
    {"T_440_V_VOL", 54, -1, u"총서번호(440_v)", nullptr},
    {"T_490_A_TITLE", 55, 58, u"다른형태의 총서명(490_a)", nullptr},
    {"T_490_0B_A_TITLE", -1, 59, nullptr, u"다른형태의 총서명(490_0B_a)"},
    {"T_490_1B_A_TITLE", -1, 60, nullptr, u"다른형태의 총서명(490_1B_a)"},
    {"T_500_A_GENERAL_NOTE_1", 56, 61, u"일반메모1(500_a)", nullptr},
    {"T_500_A_GENERAL_NOTE_2", 57, 62, u"일반메모2(500_a)", nullptr},
    {"T_500_A_GENERAL_NOTE_3", 58, 63, u"일반메모3(500_a)", nullptr},
    {"T_502_A_THESIS", 59, 64, u"학위논문사항(502_a)", nullptr},
    {"T_502_B_DEGREE_AGENCY", 60, 67, u"학위수여기관(502_b)", nullptr},
    {"T_502_C_MAJOR", 61, 68, u"학과/전공(502_c)", nullptr},
    {"T_502_D_DEGREE_YEAR", 62, 69, u"학위년도(502_d)", nullptr},
    {"T_502_0B_A_THESIS", -1, 65, nullptr, u"학위논문사항(502_0B_a)"},
    {"T_502_1B_A_THESIS", -1, 66, nullptr, u"학위논문사항(502_1B_a)"},
    {"T_504_A_BIBLIOGRAPHY_NOTE", 63, 70, u"참고문헌수록(504_a)", nullptr},
    {"T_505_A_CONTENTS_NOTE", 64, 71, u"내용주기(505_a)", nullptr},
    {"T_505_00_A_CONTENTS_NOTE", -1, 72, nullptr, u"내용주기(505_00_a)"},
    {"T_505_0B_A_CONTENTS_NOTE", -1, 73, nullptr, u"내용주기(505_0B_a)"},
    {"T_521_A_READERSHIP", 65, 74, u"이용자대상(521_a)", nullptr},
    {"T_525_A_BUROK", 66, 75, u"부록(525_a)", nullptr},
    {"T_534_A_ORIGIN_JUGI", 67, 76, u"원본주기(534_a)", nullptr},
    {"T_536_A_FUNDINFORM_JUGI", 68, 77, u"기금정보(536_a)", nullptr},
    {"T_586_A_PRIZE_JUGI", 69, 78, u"수상주기(586_a)", nullptr},
    {"T_600_14_A_SUBJECT_PERSONNAME", 70, 80, u"주제명부출표목(600_14_a)", u"주제명부풀표목(600_14_a)"},
    {"T_600_10_A_SUBJECT_PERSONNAME", -1, 79, nullptr, u"주제명부풀표목(600_10_a)"},
    {"T_610_B4_A_SUBJECT_ORGANICNAME", 71, 83, u"주제명부출표목(610_B4_a)", u"주제명부풀표목(610_B4_a)"},
    {"T_610_10_A_SUBJECT_ORGANICNAME", -1, 81, nullptr, u"주제명부풀표목(610_10_a)"},
    {"T_610_20_A_SUBJECT_ORGANICNAME", -1, 82, nullptr, u"주제명부풀표목(610_20_a)"},
    {"T_611_10_A_SUBJECT_ORGANICNAME", -1, 84, nullptr, u"회의명(611_10_a)"},
    {"T_630_A_UNITY_TITLE", 72, 85, u"통일서명(630_a)", nullptr},
    {"T_630_00_A_UNITY_TITLE", -1, 86, nullptr, u"통일서명(630_00_a)"},
    {"T_650_B0_A_SUBJECT_TITLE", 73, 87, u"주제명부출표목(650_B0_a)", nullptr},
    {"T_650_B4_A_SUBJECT_TITLE", 74, 88, u"주제명부출표목(650_B4_a)", nullptr},
    {"T_651_B4_A_SUBJECT_LANDNAME", 75, 90, u"주제명부출표목(651_B4_a)", nullptr},
    {"T_651_B0_A_SUBJECT_LANDNAME", -1, 89, nullptr, u"주제명부출표목(651_B0_a)"},
    {"T_653_A_TOPICWORD", 76, 91, u"주제어(653_a)", nullptr},
    {"T_700_A_AUTHNAME", 77, 92, u"부출저자(700_a)", nullptr},
    {"T_700_A_CAUTHNAME", 78, 93, u"부출역자(700_a)", nullptr},
    {"T_700_0B_A_AUTHNAME", 79, 94, u"부출역자(700_0B_a)", nullptr},
    {"T_700_1B_A_AUTHNAME", 80, 95, u"부출역자(700_1B_a)", nullptr},
    {"T_710_A_CORPORATENAME", 81, 96, u"부출단체명(710_a)", nullptr},
    {"T_710_2B_A_CORPORATENAME", -1, 97, nullptr, u"부출단체명(710_2B_a)"},
    {"T_740_A_TITLE", 82, 98, u"부출표목비통제(740_a)", nullptr},
    {"T_740_B2_A_TITLE", 83, 100, u"부출표목(740_B2_a)", nullptr},
    {"T_740_0B_A_TITLE", -1, 99, nullptr, u"부출표목(740_0B_a)"},
    {"T_900_10_A_AUTHOR_NAME", 84, 101, u"다른언어부출저자(900_10_a)", nullptr},
    {"T_910_B0_A_ORGANIC_NAME", 85, 102, u"다른언어부출단체(910_B0_a)", nullptr},
    {"T_940_A_TITLE", 86, 103, u"다른언어부출서명(940_a)", nullptr},
    {"T_949_A_TITLE", 87, 104, u"다른언어부출총서명(949_a)", nullptr},
    {"T_950_1B_A_UN_PRICE", 88, 105, u"가격불명(950_1B_a)", nullptr},
    {"T_950_1B_C_ASSUME_PRICE", 89, 106, u"추정가(950_1B_c)", nullptr},
    {"T_950_0B_B_PRICE", 90, 107, u"가격(950_0B_b)", nullptr},
    {"T_950_0B_B_PRICE_BK", 91, 108, u"화폐단위(950_0B_b)", nullptr},
    {"T_950_0B_C_SET_PRICE", 92, 109, u"세트가격(950_0B_c)", nullptr},
    {"T_966_A_PUBDATE", 93, 110, u"출판일자(8자리)", nullptr},
    {"Upload_filename", 100, 117, u"업로드파일명", nullptr},
};
// clang-format on

const QStringList kInfoBookColumns = {
    "T_000_A_TYPE2", "T_020_A_ISBN", "T_020_A_ISBN_BK", "T_020_A_ISBN_ST", "T_245_A_TITLE", "T_245_B_TITLE",
    "T_507_T_TITLE", "T_245_D_AUTH", "T_260_B_PUBL", "T_950_B_PRIC", "T_950_B_PRIC_BK", "T_260_C_ISSUED",
    "T_260_A_PUBL", "T_300_A_PAGE", "T_300_C_SZ_HIGH", "T_300_B_INSET", "T_250_A_EDIT", "T_504_A_BIBLIOGRAPHY_NOTE",
    "T_056_A_CALL", "T_056_A_CALL_PC", "T_082_A_CALL", "T_082_A_CALL_PC", "T_041_A_LANG", "T_041_H_LANG",
    "T_090_A_KDCDDC", "T_090_B_AUTHORCODE", "T_090_C_CODE"};

// A row that could not be stored ends the run; the rows before it stay stored.
[[noreturn]] void rowFailed(int row, int stored, const QString& why) {
  // The message gives the row by its number for the user, then the count already stored, then the
  // reason. Being [[noreturn]], a call can end any path of the caller.
  throw AppError(QStringLiteral("%1번째 자료를 저장하지 못했습니다. 앞의 %2건은 저장되었습니다.\r\n%3").arg(row).arg(stored).arg(why));
}

// Rows 0..count-1 stored a chunk at a time by ChunkedStore: one multi-row insert and one transaction per
// chunk, the counter told after each; a chunk the server refuses goes again row by row, so that the
// failing row is named and exactly the rows before it stay stored; a chunk whose commit got no reply may
// be stored and ends the run. A row whose values cannot be made ends the run after the rows before it are
// stored. Rows are numbered for the user by `number` (index + 1 when empty).
void StoreInChunks(SqlConnection& db, const QString& table, const QString& keyColumn, const QStringList& columns,
                   int count, const std::function<QVariantList(int)>& valuesOf, const std::function<void(int stored)>& stored,
                   const std::function<int(int)>& number, int* unknownTo) {
  // At most 400 rows go into one multi-row insert and one transaction; the values of the next 400
  // are made while this chunk is stored.
  constexpr int kChunk = 400;
  // The number the user sees for index i: number(i) when a numbering is given, else i + 1, so
  // index 0 shows as 1.
  const auto shown = [&number](int i) { return number ? number(i) : i + 1; };
  // The values are made a chunk ahead, while the server stores the chunk before; a row whose values
  // cannot be made keeps what went wrong for its turn.
  MadeAhead<QVariantList> made(count, kChunk, valuesOf);
  // prepare makes sure every value of the chunk [from, to) exists before it is stored; meanwhile
  // makes values up to one chunk past `to` while the server works.
  ChunkedStore::Steps steps;
  steps.prepare = [&](int, int to) { made.upTo(to); };
  steps.meanwhile = [&](int to) { return made.next(to + kChunk); };
  // The chunk's values are gathered in order. A row whose values threw when made ahead rethrows
  // here, at its turn, instead of at the moment it was made.
  steps.store = [&](int from, int to) {
    QList<QVariantList> rows;
    rows.reserve(to - from);
    for (int r = from; r < to; ++r) {
      const auto& slot = made.at(r);
      if (slot.error) std::rethrow_exception(slot.error);
      rows << slot.value;
    }
    // The key column is passed to the inserter, and the rows carry no key value of their own.
    KeyedInserter insert(db, table, keyColumn, columns);
    insert.insertRows(rows);
  };
  // The caller's counter hears the running total of stored rows after each commit.
  steps.committed = [&](int done) {
    if (stored) stored(done);
    return true;
  };
  // A run that did not complete still reports how many rows were stored before it stopped. It then
  // throws one of two errors: an unknown outcome, or a failed row.
  const ChunkedStore::Outcome o = ChunkedStore::Store(db, count, kChunk, steps);
  if (o.complete()) return;
  if (stored) stored(o.done);
  if (o.unknown()) {
    // unknownTo is the end, exclusive, of the rows that may have been stored. The message shows
    // its last row, unknownTo - 1, numbered for the user.
    if (unknownTo) *unknownTo = o.unknownTo;
    // The chunk may be stored: sent again it would be stored twice.
    throw AppError(QStringLiteral("%1번째부터 %2번째 자료까지 저장되었는지 알 수 없습니다. 그 앞의 %3건은 저장되었습니다.\r\n%4")
                       .arg(shown(o.at))
                       .arg(shown(o.unknownTo - 1))
                       .arg(o.done)
                       .arg(o.message),
                   true);
  }
  // Any other stop is a row the server refused or whose values could not be made, named by its
  // user number.
  rowFailed(shown(o.at), o.done, o.message);
}

// Starts with ColumnCount empty captions and fills each grid column the table maps in this layout.
// A column the table leaves out stays empty. For example, T_082_00_A_CALL is -1 in KORMARC, so it
// adds nothing to the KORMARC row but sets column 18 in USMARC.
QStringList captionsOf(int layout) {
  QStringList out;
  for (int c = 0; c < ColumnCount(layout); ++c) out << QString();
  for (const BookColumn& b : kColumns)
    if (const int g = b.gridColumn(layout); g >= 0) out[g] = b.caption(layout);
  return out;
}

}  // namespace

// Any value other than KORMARC counts as USMARC: 101 columns against 118.
int ColumnCount(int layout) { return layout == kKormarc ? kKormarcColumns : kUsmarcColumns; }

// The file name is the last column: 100 in KORMARC and 117 in USMARC, matching the Upload_filename
// entry.
int FileNameColumn(int layout) { return ColumnCount(layout) - 1; }

// USMARC falls back to the KORMARC caption when it has none of its own. For example, T_056_A_CALL
// shows KDC(056_a) in USMARC, while T_020_A_ISBN shows the same caption in both layouts. With both
// captions null the result is an empty QString.
QString BookColumn::caption(int layout) const {
  const char16_t* c = layout == kKormarc ? kormarcCaption : (usmarcCaption ? usmarcCaption : kormarcCaption);
  return c ? QString::fromUtf16(c) : QString();
}

const std::vector<BookColumn>& BookColumns() { return kColumns; }

// Both lists are built once, on the first call, and a reference to the stored list is returned.
// Any layout but KORMARC gets the USMARC list.
const QStringList& Captions(int layout) {
  static const QStringList kormarc = captionsOf(kKormarc), usmarc = captionsOf(kUsmarc);
  return layout == kKormarc ? kormarc : usmarc;
}

void SaveToBookdata(SqlConnection& db, int layout, int rowCount, const std::function<QStringList(int row)>& row,
                    const QDate& day, const std::function<void(int stored)>& stored,
                    const std::function<bool(int row)>& blank, const std::function<int(int row)>& number,
                    int* unknownTo) {
  // Any layout value other than KORMARC is read as USMARC, so the mapping and the probe agree on
  // the same columns.
  const int lay = layout == kKormarc ? kKormarc : kUsmarc;
  // columns and source run in parallel and in table order: insert column i is filled from grid
  // column source[i]. This keeps each row's values lined up with the insert's column list.
  QStringList columns;
  std::vector<int> source;
  for (const BookColumn& b : kColumns) {
    if (const int g = b.gridColumn(lay); g >= 0) {
      columns << QString::fromLatin1(b.column);
      source.push_back(g);
    }
  }
  // These two columns come after the element columns, so each row's values must end with the empty
  // ITITL text and then the day, in that order.
  columns << QStringLiteral("T_245_A_ITITL") << QStringLiteral("DATE_IN");
  // A zero or negative row count stores nothing and makes no call on the connection.
  if (rowCount <= 0) return;
  // A row whose cells are all blank is no book: the rows stored are the others, counted in order. Their
  // texts are read again when their values are made.
  std::vector<int> books;
  // books holds grid row indexes. For example, with row 1 blank, books is {0, 2}; the second book
  // is grid row 2 and, with no `number` given, is shown as 2. Without `blank`, each row's texts
  // are fetched here once and again when its values are made.
  for (int r = 0; r < rowCount; ++r)
    if (blank ? !blank(r) : !IsEmptyRow(row(r))) books.push_back(r);
  // Empty cells and T_245_A_ITITL all get this same bound value for the empty text.
  const QVariant empty = BindText(QString());
  StoreInChunks(
      db, QStringLiteral("BOOKDATA"), QStringLiteral("BNO"), columns, static_cast<int>(books.size()),
      [&](int i) {
        const QStringList cells = row(books[static_cast<size_t>(i)]);
        QVariantList values;
        values.reserve(columns.size());
        for (int g : source) {
          // Only grid column 2, the main ISBN, goes through StoredIsbn: a whole ISBN is stored as
          // its key, and anything else as the trimmed cell. Every other cell is only trimmed, and
          // a cell past the row's end reads as empty.
          const QString t = g == kIsbnColumn ? StoredIsbn(cells.value(g)) : Trim(cells.value(g));
          values << (t.isEmpty() ? empty : QVariant(t));
        }
        values << empty << day;
        return values;
      },
      stored, [&](int i) { return number ? number(books[static_cast<size_t>(i)]) : i + 1; }, unknownTo);
}

// Only a key of exactly 10 or 13 characters counts as an ISBN. A key of 12 characters, or one with
// nothing in it, gives the empty text.
QString IsbnOf(const QString& cell) {
  const QString key = IsbnKey(cell);
  return key.size() == 10 || key.size() == 13 ? key : QString();
}

QString StoredIsbn(const QString& cell) {
  const QString isbn = IsbnOf(cell);
  return isbn.isEmpty() ? Trim(cell) : isbn;
}

SameRow::Probe BookdataProbe(int layout, const std::function<QString(int column)>& cell) {
  // The layout is made KORMARC or USMARC first, so the file-name and title columns are read from
  // one consistent layout.
  const int lay = layout == kKormarc ? kKormarc : kUsmarc;
  // A cell that holds no whole ISBN keys nothing: the row is known by its file and title, as it is stored.
  return {{IsbnOf(cell(kIsbnColumn))}, {cell(FileNameColumn(lay)), cell(MarkColumnsOf(lay).title)}, {}};
}

QString BookdataLock() { return QStringLiteral("folioark_bookdata_save"); }

// An empty list also counts as an empty row.
bool IsEmptyRow(const QStringList& cells) {
  for (const QString& c : cells)
    if (!Trim(c).isEmpty()) return false;
  return true;
}

const QStringList& InfoBookUploadColumns() { return kInfoBookColumns; }

int InfoBookSheetRows(const SheetReader& sheet) {
  // Down to the last row holding an ISBN (T_020_A_ISBN) or a title (T_245_A_TITLE).
  return sheet.lineRowCount({2, 5}, 1, static_cast<int>(kInfoBookColumns.size()));
}

// Sheet row 1 is the title row, so the data run from row 2 to the last row counted. Each cell is
// read only to bring out a read error before anything is stored. The error names row r, the first
// row not fully read.
void CheckInfoBookSheet(const SheetReader& sheet) {
  const int n = InfoBookSheetRows(sheet);
  for (int r = 2; r <= n; ++r) {
    try {
      for (int c = 1; c <= kInfoBookColumns.size(); ++c) sheet.cell(r, c);
    } catch (const AppError& e) {
      throw AppError(StoredRows::HalfReadText(r) + QStringLiteral("\r\n") + e.message());
    }
  }
}

// A data row is numbered from sheet row 2, so sheet row 5 becomes 3. Rows with a non-blank cell
// are kept whatever lies between them.
QList<int> InfoBookBooks(const SheetReader& sheet) {
  const int n = InfoBookSheetRows(sheet);
  QList<int> books;
  for (int r = 2; r <= n; ++r) {
    QStringList cells;
    for (int c = 1; c <= kInfoBookColumns.size(); ++c) cells << sheet.cell(r, c);
    if (!IsEmptyRow(cells)) books << r - 2;
  }
  return books;
}

// Unlike the BOOKDATA probe, a row here is looked for only by the key of its sheet column 2 ISBN.
// A row with no whole ISBN gives an empty key.
SameRow::Found InfoBookStored(SqlConnection& db, const SheetReader& sheet, const QList<int>& rows) {
  QList<SameRow::Probe> probes;
  probes.reserve(rows.size());
  for (int i : rows) probes << SameRow::Probe{{IsbnOf(sheet.cell(i + 2, 2))}, {}, {}};
  return SameRow::Look(db, SameRow::Of(SameRow::Table::InfoBook), {}, probes);
}

QString InfoBookLock() { return QStringLiteral("folioark_info_book_upload"); }

int UploadToInfoBook(SqlConnection& db, const SheetReader& sheet, const QDate& day,
                     const std::function<void(int stored)>& stored, const QList<int>* only) {
  // A given `only` list is used as it stands, with no blank check. An empty list stores nothing
  // and returns 0 without touching the connection.
  const QList<int> rows = only ? *only : InfoBookBooks(sheet);
  if (rows.isEmpty()) return 0;
  StoreInChunks(
      db, QStringLiteral("INFO_BOOK"), QStringLiteral("IBNO"), QStringList(kInfoBookColumns) << QStringLiteral("DATE_IN"),
      static_cast<int>(rows.size()),
      [&](int i) {
        // Data rows go back to sheet rows by adding 2, so data row 0 reads sheet row 2.
        const int r = rows.at(i) + 2;
        QVariantList values;
        values.reserve(kInfoBookColumns.size() + 1);
        for (int c = 1; c <= kInfoBookColumns.size(); ++c) {
          const QString cell = sheet.cell(r, c);
          // The ISBN is stored by its key, so that it is found again however the sheet wrote it.
          values << BindText(c == 2 && !IsbnOf(cell).isEmpty() ? IsbnOf(cell) : cell);
        }
        // DATE_IN comes last, matching its place after the 27 sheet columns in the insert's column
        // list.
        values << day;
        return values;
      },
      stored, [&](int i) { return rows.at(i) + 1; }, nullptr);
  // The count is returned only when every row was stored, because any stop throws first.
  return static_cast<int>(rows.size());
}

// Traced through the column table: in KORMARC, authors are 700_a, 900_10_a, 710_a and 910_B0_a;
// the last resort and 장일세 key are 245_d (25), the title 245_a (21), the mark 090_b (19). USMARC
// prefers 700_a, 900_10_a, 710_a, 710_2B_a and 910_B0_a, falls back to 245_c (34) and takes 245_a
// (23) and 090_b (21).
const MarkColumns& MarkColumnsOf(int layout) {
  static const MarkColumns kormarc{{77, 84, 81, 85}, 25, 21, 19, 25};
  static const MarkColumns usmarc{{92, 101, 96, 97, 102}, 34, 23, 21, 34};
  return layout == kKormarc ? kormarc : usmarc;
}

// For example, a blank 700_a and a 900_10_a of " X " give "X". When every preferred cell is blank,
// the trimmed last resort is returned, possibly empty.
QString RowAuthor(const MarkColumns& cols, const std::function<QString(int col)>& cell) {
  for (int c : cols.authors)
    if (const QString a = Trim(cell(c)); !a.isEmpty()) return a;
  return Trim(cell(cols.lastResort));
}

std::optional<QString> RowAuthorMark(SqlConnection& db, int layout, int table, const std::function<QString(int col)>& cell,
                                     const std::function<void(const QString&)>& note) {
  const MarkColumns& cols = MarkColumnsOf(layout);
  const QString author = RowAuthor(cols, cell);
  const QString title = Trim(cell(cols.title));
  AuthorMarkOptions options;
  // 장일세 looks up the cleaned 245_d/245_c cell, not the chosen author. Cutter and Orient look up
  // the cleaned author. Every other table keeps the default options.
  switch (table) {
    case kJangilse:
      options.lookupKey = CleanAuthorName(Trim(cell(cols.jangilseKey)));
      break;
    case kCutter:
    case kOrient:
      options.lookupKey = CleanAuthorName(author);
      break;
    case kLeejaeshul5:
      // Only this table's marks are traced in the note memo.
      options.note = note;
      break;
    default:
      break;
  }
  const QString mark = MakeAuthorMark(db, author, title, table, options);
  // An empty mark means no mark only for Cutter; any other table returns even an empty mark as a
  // value.
  if (table == kCutter && mark.isEmpty()) return std::nullopt;
  return mark;
}

}  // namespace TALVERNBook
