-- Demo MARC records: three stored records of two offices (two of them are in db/demo/marc/*.mrc, so
-- "복본확인" marks them), a parked import grid of admin, and one record of MARCFILE in ISO 2709 form
-- (character counts) with its search row.

INSERT INTO MARCTEXT (NO, ISBN, TITLE, ITITLE, AUTHOR, PUBLISHER, PUBYEAR, REGDATE, EDITDATE, GUBUN, MARCFILE, COMPANY)
VALUES
 (1, '9788932917245', '어린 왕자', '어린왕자', '생텍쥐페리 지음', '열린책들', '2015', '20240603', NULL, '1',
  '000nam k\r\n00100001KMO201500001%\r\n020  $a9788932917245$g03860$c9800%\r\n040  $aHANEUL$cHANEUL%\r\n056  $a863$26%\r\n24500$a어린 왕자 /$d생텍쥐페리 지음 ;$e황현산 옮김%\r\n260  $a파주 :$b열린책들,$c2015%\r\n300  $a151 p. :$b천연색삽화 ;$c20 cm%\r\n',
  'haneul'),
 (2, '9788936434120', '엄마를 부탁해 신경숙 장편소설', '엄마를부탁해신경숙장편소설', '신경숙 지음', '창비', '2008', '20240605', '20240610093000', '1',
  '000nam k\r\n00100003KMO200800003%\r\n020  $a9788936434120$g03810$c10000%\r\n056  $a813.7$26%\r\n24500$a엄마를 부탁해 :$b신경숙 장편소설 /$d신경숙 지음%\r\n260  $a파주 :$b창비,$c2008%\r\n300  $a300 p. ;$c20 cm%\r\n',
  'saebit'),
 (3, '9780060935467', 'To kill a mockingbird', 'TOKILLAMOCKINGBIRD', 'Harper Lee.', 'Perennial Classics', '2002',
  '20240607', NULL, '2',
  '000nam  \r\n020  $a9780060935467%\r\n24510$aTo kill a mockingbird /$cHarper Lee.%\r\n260  $aNew York :$bPerennial Classics,$c2002.%\r\n300  $a323 p. ;$c21 cm.%\r\n',
  'haneul');

INSERT INTO MARCTEMP (NO, ISBN, GUBUN, TITLE, AUTHOR, PUBLISHER, PUBYEAR, MARCFILE, FILELEN, DDC, KDC, LAN1, LAN2, PAGE,
  TOTTITLE, REGDATE, USERID) VALUES
 (1, '9791162540640', '1', '구름빵 ', '백희나 글·그림', '한솔수북', '2011',
  '000nam k\r\n020  $a9791162540640$g77810$c11000%\r\n24500$a구름빵 /$d백희나 글·그림%\r\n260  $a서울 :$b한솔수북,$c2011%\r\n',
  '310', '', '813.8', '', '', '1책 ', '', '20240610', 'admin'),
 (2, '9791190000005', '1', '봄날의 책방 작은 서점 이야기 ', '김하늘 지음', '하늘출판', '2024',
  '000nam k\r\n020  $a9791190000005$g03810$c16800%\r\n24500$a봄날의 책방 :$b작은 서점 이야기 /$d김하늘 지음%\r\n260  $a서울 :$b하늘출판,$c2024%\r\n',
  '376', '', '813.7', '', '', '248 p. ', '하늘 문고 ', '20240610', 'admin');

INSERT INTO MARCFILE (no, isbn, gubun, regdate, marcfile) VALUES
 (1, '9788932917245', '1', '20240603',
  CONCAT('00090nam  2200049 k 4500020001800000245002200018', CHAR(30), '  ', CHAR(31), 'a9788932917245', CHAR(30),
         '00', CHAR(31), 'a어린 왕자 /', CHAR(31), 'd생텍쥐페리 지음', CHAR(30), CHAR(29)));

INSERT INTO MARCSCH (NO, ISBN, TITLE, ITITLE, AUTHOR, PUBLISHER, PUBYEAR, REGDATE, GUBUN) VALUES
 (1, '9788932917245', '어린 왕자', '어린왕자', '생텍쥐페리 지음', '열린책들', '2015', '20240603', '1');
