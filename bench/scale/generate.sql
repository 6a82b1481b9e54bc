-- A supplier's database after a few years, generated on the server itself (run.sh puts the sizes in
-- for the @NAME@ marks): order lines of several offices (saebit holds a third of them) in lists of
-- thirty lines spread over five years, each step done for most of the older lines and fewer of the
-- recent ones; stock rows; stored MARC records; bibliographic rows. Books have Korean titles (a common
-- word and a rarer three-syllable one, some English) and ISBN-13s of group 89 whose ISBN-10 twins some
-- order lines carry instead. Every value comes from a hash of the row number, so a size gives the
-- same database each time.

SET @lines = @LINES@, @marc = @MARC@, @books = @BOOKS@, @stock = @STOCK@;
SET @lists = CEIL(@lines / 30);
SET @start = TIMESTAMP'2020-01-01 09:00:00', @span = TIMESTAMPDIFF(SECOND, TIMESTAMP'2020-01-01 09:00:00', TIMESTAMP'2024-12-31 18:00:00');
SET @now = DATE'2025-01-01';

DROP FUNCTION IF EXISTS bench_h;
DROP FUNCTION IF EXISTS bench_isbn13;
DROP FUNCTION IF EXISTS bench_isbn10;
DROP FUNCTION IF EXISTS bench_word;
DROP FUNCTION IF EXISTS bench_rare;
DROP FUNCTION IF EXISTS bench_english;
DROP FUNCTION IF EXISTS bench_place;

CREATE FUNCTION bench_h(salt VARCHAR(8), n BIGINT) RETURNS INT UNSIGNED DETERMINISTIC
  RETURN CRC32(CONCAT(salt, n));

-- The check digits of the two forms of one book: core holds the nine digits after 978.
DELIMITER $$
CREATE FUNCTION bench_isbn13(core CHAR(9)) RETURNS CHAR(13) DETERMINISTIC
BEGIN
  DECLARE s INT DEFAULT 9 + 3 * 7 + 8;
  DECLARE i INT DEFAULT 1;
  WHILE i <= 9 DO
    SET s = s + CAST(SUBSTRING(core, i, 1) AS UNSIGNED) * IF(i % 2 = 1, 3, 1);
    SET i = i + 1;
  END WHILE;
  RETURN CONCAT('978', core, (10 - s % 10) % 10);
END$$

CREATE FUNCTION bench_isbn10(core CHAR(9)) RETURNS CHAR(10) DETERMINISTIC
BEGIN
  DECLARE s INT DEFAULT 0;
  DECLARE i INT DEFAULT 1;
  DECLARE c INT;
  WHILE i <= 9 DO
    SET s = s + CAST(SUBSTRING(core, i, 1) AS UNSIGNED) * (11 - i);
    SET i = i + 1;
  END WHILE;
  SET c = (11 - s % 11) % 11;
  RETURN CONCAT(core, IF(c = 10, 'X', c));
END$$
DELIMITER ;

CREATE FUNCTION bench_word(n BIGINT) RETURNS VARCHAR(10) DETERMINISTIC
  RETURN ELT(1 + n % 60, '나무', '바다', '하늘', '별빛', '달님', '고양이', '강아지', '공룡', '우주', '여행',
    '친구', '엄마', '아빠', '학교', '숲속', '꽃잎', '비밀', '마법', '기차', '로봇', '용감한', '왕자', '공주', '모험',
    '노래', '그림자', '시간', '마음', '행복', '사랑', '겨울', '여름', '봄날', '가을', '바람', '구름', '도시', '마을',
    '섬마을', '산책', '강물', '호수', '곰돌이', '토끼', '여우', '늑대', '사자', '호랑이', '펭귄', '고래', '참새',
    '나비', '개구리', '거북이', '과학', '수학', '역사', '철학', '경제', '미술');

-- A three-syllable word of 8,000: rare enough that a title search for one finds tens of lines.
CREATE FUNCTION bench_rare(n BIGINT) RETURNS VARCHAR(10) DETERMINISTIC
  RETURN CONCAT(
    ELT(1 + n % 20, '가', '누', '다', '루', '마', '보', '소', '아', '주', '초', '코', '투', '파', '하', '미', '리', '서', '온', '윤', '진'),
    ELT(1 + (n DIV 20) % 20, '란', '솔', '빛', '결', '담', '별', '샘', '슬', '들', '봄', '울', '채', '린', '은', '율', '현', '해', '비', '새', '음'),
    ELT(1 + (n DIV 400) % 20, '이', '나', '네', '랑', '로', '와', '의', '섬', '길', '꿈', '집', '숲', '밭', '골', '뜰', '터', '곳', '땅', '날', '밤'));

CREATE FUNCTION bench_english(n BIGINT) RETURNS VARCHAR(20) DETERMINISTIC
  RETURN ELT(1 + n % 16, 'Moon', 'River', 'Garden', 'Secret', 'Dragon', 'Winter', 'Island', 'Journey', 'Forest',
    'Rainbow', 'Castle', 'Ocean', 'Mountain', 'Shadow', 'Star', 'Little Prince');

CREATE FUNCTION bench_place(n BIGINT) RETURNS VARCHAR(10) DETERMINISTIC
  RETURN ELT(1 + n % 30, '하늘', '새빛', '한강', '가온', '누리', '다솜', '한빛', '푸른', '금남', '동명', '서석',
    '월곡', '첨단', '상무', '운남', '봉선', '용봉', '두암', '산수', '문흥', '일곡', '신가', '수완', '풍암', '진월',
    '송정', '우산', '중흥', '계림', '학동');

-- Books: the bibliographic rows, and what order lines, stock rows and MARC records copy.
DROP TABLE IF EXISTS bench_book;
CREATE TABLE bench_book (
  b INT NOT NULL PRIMARY KEY,
  isbn13 CHAR(13) NOT NULL,
  isbn10 CHAR(10) NOT NULL,
  title VARCHAR(200) NOT NULL,
  author VARCHAR(100) NOT NULL,
  pub VARCHAR(50) NOT NULL,
  year CHAR(4) NOT NULL,
  price INT NOT NULL
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

INSERT INTO bench_book
SELECT seq,
       bench_isbn13(CONCAT('89', LPAD(seq, 7, '0'))),
       bench_isbn10(CONCAT('89', LPAD(seq, 7, '0'))),
       CASE bench_h('p', seq) % 10
         WHEN 0 THEN CONCAT(bench_word(bench_h('a', seq)), ' ', bench_rare(bench_h('r', seq)))
         WHEN 1 THEN CONCAT(bench_rare(bench_h('r', seq)), '와 ', bench_word(bench_h('a', seq)))
         WHEN 2 THEN CONCAT('작은 ', bench_word(bench_h('a', seq)), '의 ', bench_rare(bench_h('r', seq)))
         WHEN 3 THEN CONCAT(bench_word(bench_h('a', seq)), ' ', bench_word(bench_h('c', seq)), ' 이야기')
         WHEN 4 THEN CONCAT('안녕, ', bench_rare(bench_h('r', seq)), ' ', bench_word(bench_h('a', seq)))
         WHEN 5 THEN CONCAT(bench_word(bench_h('a', seq)), ' 탐험대 ', 1 + seq % 12, ': ', bench_rare(bench_h('r', seq)), '의 비밀')
         WHEN 6 THEN CONCAT('The ', bench_english(bench_h('e', seq)), ' of ', bench_english(bench_h('f', seq)))
         WHEN 7 THEN CONCAT(bench_rare(bench_h('r', seq)), ' ', bench_word(bench_h('a', seq)), ' 그림책')
         WHEN 8 THEN CONCAT('100% ', bench_word(bench_h('a', seq)), ' ', bench_rare(bench_h('r', seq)))
         ELSE CONCAT('신나는 ', bench_word(bench_h('a', seq)), ' ', bench_word(bench_h('c', seq)), ' ', bench_rare(bench_h('r', seq)))
       END,
       CONCAT(ELT(1 + bench_h('s', seq) % 12, '김', '이', '박', '최', '정', '강', '조', '윤', '장', '임', '한', '오'),
              bench_rare(bench_h('n', seq) DIV 3), ' 지음'),
       CONCAT(ELT(1 + bench_h('u', seq) % 25, '열린', '창비', '문학', '사계절', '비룡', '웅진', '시공', '보림', '길벗',
                  '한솔', '미래', '푸른', '책읽는', '국민', '다산', '위즈', '북극곰', '봄볕', '향', '노란', '파랑',
                  '우리', '별숲', '토토', '산하'), IF(seq % 3 = 0, '출판사', '책들')),
       2000 + seq % 25,
       8000 + (bench_h('v', seq) % 45) * 500
FROM seq_1_to_@SEQ@ WHERE seq <= @books;

-- Order lists: thirty lines each, one customer, one office, in time order over five years.
DROP TABLE IF EXISTS bench_list;
CREATE TABLE bench_list (
  l INT NOT NULL PRIMARY KEY,
  office VARCHAR(20) NOT NULL,
  customer VARCHAR(50) NOT NULL,
  regdate DATETIME NOT NULL,
  odkey VARCHAR(40) NOT NULL,
  listname VARCHAR(200) NOT NULL,
  bought DATETIME NOT NULL,
  baljunum VARCHAR(40) NOT NULL,
  supplier VARCHAR(50) NOT NULL,
  paid TINYINT NOT NULL
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

INSERT INTO bench_list
SELECT l, office, customer, regdate,
       CONCAT('od', DATE_FORMAT(regdate, '%y-%m%d-%H%i%s'), LPAD(l % 1000, 3, '0')),
       CONCAT(YEAR(regdate), '년 ', customer, ' ',
              ELT(1 + bench_h('k', l) % 8, '희망도서', '신간도서', '추천도서', '정기주문', '학급문고', '독서교실', '방학도서', '수서목록'),
              ' ', ELT(1 + bench_h('q', l) % 4, '1차', '2차', '3차', '추가')),
       bought,
       CONCAT('bj', DATE_FORMAT(bought, '%y%m%d%H%i%s'), LPAD(l % 1000, 3, '0')),
       IF(bench_h('x', l) % 20 = 0, CONCAT('현매_', bench_place(bench_h('y', l))),
          ELT(1 + bench_h('z', l) % 10, '인터파크', '교보문고', '예스24', '알라딘', '반디', '영풍', '기타(중고)', '북센', '새도연', '북플러스')),
       IF(DATEDIFF(@now, regdate) > 90 AND bench_h('w', l) % 10 < 9, 1, 0)
FROM (
  SELECT seq l,
         IF(seq % 3 = 0, 'saebit', ELT(1 + (seq DIV 3) % 6, 'haneul', 'hangang', 'gaon', 'nuri', 'dasom', 'hanbit')) office,
         CONCAT(bench_place(bench_h('c', seq)),
                ELT(1 + (bench_h('c', seq) DIV 30) % 10, '초등학교', '중학교', '고등학교', '도서관', '작은도서관',
                    '어린이도서관', '유치원', '교육청', '대학교', '청소년센터')) customer,
         @start + INTERVAL (seq * (@span DIV @lists)) SECOND regdate,
         @start + INTERVAL (seq * (@span DIV @lists)) SECOND + INTERVAL (1 + seq % 3) DAY + INTERVAL (seq % 7) HOUR bought
  FROM seq_1_to_@SEQ@ WHERE seq <= @lists
) g;

-- Order lines. r1..r6 decide the steps; the lists of the last weeks are mostly still open.
INSERT INTO OrderDetailMng_2 (idx, odkey, odlistname, odregdate, odisbn, odjumuncom, odbaljucom, odbaljucom2,
  odsuseonum, odtitle, odauthor, odpub, odpubdate, odprice, odprice_unit, odprice_won, odamount, odorderjong,
  odstocknum, odgrade, odcategory, odcover, odmaeip_rate, odmaeip_price, odbaljuamount, odbalju, odbalju2,
  odbaljunum, odbaljuplaced, odbaljuplaced2, odipgo, odipgoamount, odchulgo, odchulgoamount, odid, odofficecode,
  odpayment, odpaymentdate)
SELECT s, odkey, listname, regdate,
       IF(r5 % 100 < 15, B.isbn10, B.isbn13),
       customer, IF(bought, supplier, ''), IF(bought AND r5 % 100 = 99, '알라딘', ''),
       CONCAT('S', LPAD(s % 100000, 5, '0')), B.title, B.author, B.pub, B.year,
       IF(r5 % 10 = 0, 12.5 + r5 % 30, 0), IF(r5 % 10 = 0, 'USD', ''), B.price, amount, '1', '',
       ELT(1 + r5 % 3, '아동', '유아', '청소년'), ELT(1 + r4 % 5, '그림책', '동화', '과학', '역사', '문학'),
       IF(r4 % 2 = 0, 'HC', 'SC'), 70, B.price * 7 DIV 10, 0,
       IF(bought, bought_at, NULL), IF(bought AND r5 % 100 = 99, bought_at + INTERVAL 7 DAY, NULL),
       IF(bought, baljunum, ''), IF(bought, 'y', ''), IF(bought AND r5 % 100 = 99, 'y', ''),
       IF(received, bought_at + INTERVAL (2 + r2 % 10) DAY, NULL),
       IF(received, IF(amount > 1 AND r2 % 5 = 0, 1, amount), 0),
       IF(released, bought_at + INTERVAL (3 + r2 % 10 + r3 % 5) DAY, NULL),
       IF(released, IF(amount > 1 AND r2 % 5 = 0, 1, amount), 0),
       'clerk', office,
       IF(bought AND paid, CAST(B.price * amount AS CHAR), ''),
       IF(bought AND paid, regdate + INTERVAL 60 DAY, NULL)
FROM (
  SELECT *, received AND r3 % 1000 < 950 released
  FROM (
    SELECT *, bought AND ((age > 45 AND r2 % 1000 < 900) OR (age <= 45 AND r2 % 1000 < 300)) received
    FROM (
      SELECT seq s, bench_h('2', seq) r2, bench_h('3', seq) r3, bench_h('4', seq) r4, bench_h('5', seq) r5,
             CASE WHEN bench_h('6', seq) % 1000 < 800 THEN 1 WHEN bench_h('6', seq) % 1000 < 950 THEN 2 ELSE 3 END amount,
             DATEDIFF(@now, L.regdate) age,
             IF(DATEDIFF(@now, L.regdate) > 20, bench_h('1', seq) % 1000 < 970, bench_h('1', seq) % 1000 < 500) bought,
             L.office, L.customer, L.regdate, L.odkey, L.listname, L.bought bought_at, L.baljunum, L.supplier, L.paid
      FROM seq_1_to_@SEQ@ S JOIN bench_list L ON L.l = (S.seq - 1) DIV 30 + 1
      WHERE seq <= @lines
    ) a
  ) b
) X
JOIN bench_book B ON B.b = 1 + bench_h('b', X.s) % @books;

-- Stock rows: a third of them saebit's.
INSERT INTO VorevAro (mngcode, grade, category, age, isbn, title, author, publisher, pubdate, pricekrw, price, stock,
  mngid, officecode, krwratio, memo1, cover, regdate, price_unit, maeip_rate, maeip_price)
SELECT CONCAT('J', LPAD(seq, 6, '0')), '아동', '그림책', '7~8', B.isbn13, B.title, B.author, B.pub,
       CONCAT(B.year, LPAD(1 + (seq DIV 3) % 12, 2, '0')), B.price, 0, 1 + seq % 9, 'clerk',
       IF(seq % 3 = 0, 'saebit', ELT(1 + (seq DIV 3) % 6, 'haneul', 'hangang', 'gaon', 'nuri', 'dasom', 'hanbit')),
       0, '', 'HC', @start + INTERVAL (seq * (@span DIV @stock)) SECOND, '', 70, B.price * 0.7
FROM seq_1_to_@SEQ@ S
JOIN bench_book B ON B.b = 1 + bench_h('k', S.seq) % @books
WHERE seq <= @stock;

-- Stored MARC records: a fifth of them of the books above, the rest of other books of group 89. Each
-- is of a real record's size (1.1 to 1.9 KB of UTF-8): control fields, holdings, two classifications,
-- a call number, a series, contents and notes, a summary of a few sentences, subjects and added entries.
INSERT INTO MARCTEXT (NO, ISBN, ISBN_ETC, TITLE, ITITLE, AUTHOR, PUBLISHER, PUBYEAR, REGDATE, EDITDATE, GUBUN, MARCFILE, COMPANY)
SELECT seq, isbn, NULL, title, REPLACE(title, ' ', ''), author, pub, year, DATE_FORMAT(reg, '%Y%m%d'), NULL, '1',
       CONCAT('000nam k\r\n00100001KMO', year, LPAD(seq, 5, '0'),
              '%\r\n005', DATE_FORMAT(reg, '%Y%m%d%H%i%s'),
              '%\r\n008', DATE_FORMAT(reg, '%y%m%d'), 's', year, '    ggka   j      000 f kor  ',
              '%\r\n020  $a', isbn, '$g7', LPAD(seq % 1000, 4, '0'), '$c\\', price,
              '%\r\n040  $aHANEUL$cHANEUL$dHANEUL',
              '%\r\n049  $lEJ', LPAD(seq % 10000000, 7, '0'), '$f아동',
              '%\r\n056  $a', kdc, '$26',
              '%\r\n082  $a895.73$223',
              '%\r\n090  $a', kdc, '$b', LEFT(author, 1), seq % 90 + 10, LEFT(title, 1), IF(seq % 4 = 0, CONCAT('$c', 1 + seq % 3), ''),
              '%\r\n100  $a', REPLACE(author, ' 지음', ''),
              '%\r\n24500$a', title, ' /$d', author, IF(seq % 3 = 0, CONCAT(' ;$e', bench_rare(seq * 7), ' 그림'), ''),
              '%\r\n24630$a', REPLACE(title, ' ', ''),
              '%\r\n260  $a파주 :$b', pub, ',$c', year,
              '%\r\n300  $a', 30 + seq % 300, ' p. :$b천연색삽화 ;$c', 20 + seq % 10, ' cm',
              '%\r\n490  $a', series, ' ;$v', 1 + seq % 40,
              '%\r\n500  $a', IF(seq % 2 = 0, '원작의 그림을 새로 그려 엮음', '부록: 독후 활동지'),
              '%\r\n505  $a1. ', bench_word(bench_h('c1', seq)), ' -- 2. ', bench_word(bench_h('c2', seq)), '의 노래 -- 3. ',
              bench_rare(bench_h('c3', seq)), '와 친구들 -- 4. 다시 만난 ', bench_word(bench_h('c4', seq)),
              '%\r\n520  $a', SUBSTRING_INDEX(summary, '. ', 4 + bench_h('g', seq) % 6), '.',
              '%\r\n521  $a', 5 + seq % 6, '-', 8 + seq % 6, '세',
              IF(seq % 3 = 0, CONCAT('%\r\n586  $a', 2005 + seq % 18, ' 올해의 어린이 책'), ''),
              '%\r\n650  $a', bench_word(seq), '$x그림책',
              '%\r\n653  $a', bench_word(seq), '$a', bench_word(bench_h('w7', seq)), '$a', bench_rare(seq), '$a', bench_word(bench_h('w8', seq)),
              '%\r\n700  $a', bench_rare(seq * 7), ' 그림',
              '%\r\n830  $a', series, ' ;$v', 1 + seq % 40,
              '%\r\n950  $b\\', price,
              '%\r\n'),
       IF(seq % 3 = 0, 'saebit', ELT(1 + (seq DIV 3) % 6, 'haneul', 'hangang', 'gaon', 'nuri', 'dasom', 'hanbit'))
FROM (
  SELECT seq, IF(seq % 5 = 0, B.isbn13, bench_isbn13(CONCAT('8', LPAD(1000000 + seq, 8, '0')))) isbn,
         B.title, B.author, B.pub, B.year, B.price,
         @start + INTERVAL (seq * (@span DIV @marc)) SECOND reg,
         ELT(1 + seq % 6, '813.8', '813.7', '843', '375.4', '400', '911') kdc,
         CONCAT(ELT(1 + seq % 8, '신나는', '지혜로운', '꿈꾸는', '처음 만나는', '생각하는', '함께 읽는', '자라는', '푸른'), ' ',
                bench_word(bench_h('w9', seq DIV 40)), ' 그림책') series,
         CONCAT(bench_word(seq), '을 좋아하는 ', bench_rare(seq), '는 어느 날 ', bench_word(bench_h('w1', seq)), ' 너머에서 이상한 소리를 듣습니다. ',
                '소리를 따라간 ', bench_rare(seq), '는 ', bench_word(bench_h('w2', seq)), '과 ', bench_word(bench_h('w3', seq)), '을 만나 함께 길을 떠납니다. ',
                '길 위에서 만난 친구들은 저마다 작은 비밀을 하나씩 품고 있습니다. ',
                '아이들은 ', bench_word(bench_h('w4', seq)), '이 가르쳐 준 노래를 부르며 두려움을 이겨 냅니다. ',
                '마침내 ', bench_word(bench_h('w5', seq)), '의 끝에 다다른 아이들은 잃어버린 ', bench_word(bench_h('w6', seq)), '을 되찾습니다. ',
                '서로 다른 친구들이 마음을 모을 때 얼마나 큰 힘이 생기는지 따뜻한 그림으로 보여 줍니다. ',
                '책 끝에는 아이와 함께 이야기 나눌 거리와 독후 활동이 실려 있습니다. ',
                '글쓴이는 오랫동안 어린이 책을 만들어 온 작가로, 이 책으로 올해의 그림책 상을 받았습니다. ',
                '부모와 교사를 위한 해설이 덧붙어 있어 학급 문고와 도서관 추천 도서로 알맞습니다') summary
  FROM seq_1_to_@SEQ@ S JOIN bench_book B ON B.b = 1 + bench_h('m', S.seq) % @books
  WHERE seq <= @marc
) M;

INSERT INTO BOOKDATA (BNO, T_000_A_TYPE2, T_020_A_ISBN, T_245_A_TITLE, T_245_D_AUTH, T_260_B_PUBLICATION,
  T_260_C_PUBYEAR, T_950_0B_B_PRICE, Upload_filename, DATE_IN)
SELECT b, 'KORMARC', isbn13, title, author, pub, year, price, CONCAT('upload_', b DIV 500, '.xlsx'),
       DATE(@start + INTERVAL (b * (@span DIV @books)) SECOND)
FROM bench_book;

INSERT INTO BALJUCOM (baljucom, checkcachebuy, officecode)
SELECT ELT(seq, '인터파크', '교보문고', '예스24', '알라딘', '반디', '영풍', '기타(중고)', '북센', '새도연', '북플러스'), '', 'haneul'
FROM seq_1_to_10;

DROP FUNCTION bench_h;
DROP FUNCTION bench_isbn13;
DROP FUNCTION bench_isbn10;
DROP FUNCTION bench_word;
DROP FUNCTION bench_rare;
DROP FUNCTION bench_english;
DROP FUNCTION bench_place;
DROP TABLE bench_list;
DROP TABLE bench_book;
