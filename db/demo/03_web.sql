-- Demo catalogue: books an Aladin save would have stored, their category paths, search words waiting
-- for another try, and held records with a table of contents.

INSERT INTO BookMng (category1, category2, category3, isbn, title, subtitle, originaltitle, author, pub, pubdate,
  price, amount, page, bookintro, bookindex, bookauthorintro, id, officecode, regdate, status) VALUES
 ('소설/시/희곡', '프랑스소설', '', '9788932917245', '어린 왕자', '', 'Le Petit Prince', '앙투안 드 생텍쥐페리 지음, 황현산 옮김',
  '열린책들', '20150610', 9800, 1, '160', '사막에 불시착한 비행사와 어린 왕자의 만남.', '1장 보아뱀 그림\r\n2장 양을 그려 줘', '',
  'admin', 'haneul', '2024-06-03 10:00:00', ''),
 ('유아', '그림책', '한국그림책', '9791162540640', '구름빵', '', '', '백희나 글·그림', '한솔수북', '20110720', 11000, 1, '40',
  '구름으로 만든 빵을 먹고 하늘을 나는 고양이 남매 이야기.', '', '', 'admin', 'haneul', '2024-06-03 10:00:00', ''),
 ('역사', '한국사일반', '', '9788936434267', '한국사 편지 1', '원시 사회부터 통일 신라와 발해까지', '', '박은봉 지음', '책과함께어린이',
  '20090315', 12000, 1, '256', '엄마가 아들에게 들려주는 한국사.', '첫째 편지\r\n둘째 편지', '', 'admin', 'haneul',
  '2024-06-04 09:30:00', ''),
 (NULL, NULL, NULL, '9788937460449', '데미안', '', 'Demian', '헤르만 헤세 지음, 전영애 옮김', '민음사', '20000501', 8000, 3, '',
  '', '', '', 'admin', 'saebit', '2024-06-05 14:00:00', '');

INSERT INTO BookMng_category (category1, category2, category3) VALUES
 ('소설/시/희곡', '프랑스소설', ''),
 ('유아', '그림책', '한국그림책'),
 ('역사', '한국사일반', '');

INSERT INTO NOT_SEARCHTALVERN (KEYWORD, chk, idate) VALUES
 ('한국사 편지', '', '2024-06-01 09:00:00'),
 ('korean history', '', '2024-06-01 09:05:00'),
 ('별을 헤는 밤', 'y', '2024-05-30 17:20:00');

INSERT INTO info_inx (IBNO) VALUES (1), (2);
