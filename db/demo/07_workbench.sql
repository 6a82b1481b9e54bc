-- Demo records for the download work bench: two more of the five ISBNs its list page starts with, so
-- that the first "검색실행" lists three records (and two ISBNs not found), with call numbers, author marks,
-- registration numbers, pages, sizes, prices and series in their columns; one whose 020 holds its ISBN-10,
-- stored (as the program stores it) and found under its ISBN-13; the last line of one carries the record end
-- mark. The columns beside each record are those the program takes from it.

INSERT INTO MARCTEXT (NO, ISBN, TITLE, ITITLE, AUTHOR, PUBLISHER, PUBYEAR, REGDATE, EDITDATE, GUBUN, MARCFILE, COMPANY)
VALUES
 (911, '9788937462733', '푸른 도시 이야기 이서윤 장편소설', '푸른도시이야기이서윤장편소설', '이서윤 지음', '새벽문고', '2014', '20240612093000', NULL, '1',
  '000nam k\r\n001KMO201400002%\r\n00520240612093000%\r\n007ta%\r\n008141110s2014    ulka          000 f kor  %\r\n020  $a9788937462733 :$c\\15000%\r\n040  $a011001$c011001%\r\n049  $lEM0000002$f아동%\r\n056  $a813.7$26%\r\n090  $a813.7$b이53ㅍ%\r\n1001 $a이서윤%\r\n24510$a푸른 도시 이야기 :$b이서윤 장편소설 /$d이서윤 지음%\r\n260  $a서울 :$b새벽문고,$c2014.%\r\n300  $a248 p. :$b삽화 ;$c23 cm%\r\n44000$a새벽 청소년 문학 ;$v7%\r\n500  $a2014 청소년 문학상 수상작%\r\n650 8$a한국 현대 소설%\r\n9500 $b\\15000%&\r\n',
  'haneul'),
 (912, '9788970123455', '작은 별의 노래', '작은별의노래', '박도현 지음', '한빛출판사', '2013', '20240612093500', NULL, '1',
  '000nam k\r\n001KMO201400003%\r\n00520240612093500%\r\n008131022s2013    ulk           000 p kor  %\r\n020  $a8970123458 :$c\\9000%\r\n049  $lEM0000003%\r\n056  $a811.15$26%\r\n090  $a811.15$b박25ㅈ$cv.1%\r\n1001 $a박도현%\r\n24510$a작은 별의 노래 /$d박도현 지음%\r\n260  $a서울 :$b한빛출판사,$c2013.%\r\n300  $a120 p. ;$c19 cm%\r\n9500 $b\\9000%\r\n',
  'haneul');
