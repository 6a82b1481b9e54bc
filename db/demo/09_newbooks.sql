-- Demo new-book catalogue: books published in the last weeks (dated from the day the demo is
-- loaded, so that the catalogue view's recent periods list them), as an Aladin save or a sheet upload
-- stores them, and a publisher's titles with their stock for the publisher stock view of "haneul".

INSERT INTO BookMng (category1, category2, category3, isbn, title, author, pub, pubdate, price, amount, bookintro,
  bookindex, bookauthorintro, id, officecode, regdate, status) VALUES
 ('유아', '그림책', '한국그림책', '9791190000011', '달빛 정원의 토끼', '김하늘 글·그림', '하늘그림', DATE_FORMAT(CURDATE() - INTERVAL 2 DAY, '%Y%m%d'),
  14000, 1, '보름달이 뜨는 밤, 정원에 모인 토끼들의 이야기.', '1. 달이 뜨면\r\n2. 토끼들의 춤', '', 'admin', 'haneul', NOW(), ''),
 ('어린이', '동화', '창작동화', '9791190000028', '바람을 모으는 아이', '이바람 지음', '새빛어린이', DATE_FORMAT(CURDATE() - INTERVAL 5 DAY, '%Y%m%d'),
  12000, 1, '바람을 병에 모으는 아이가 마을을 구한다.', '', '', 'admin', 'haneul', NOW(), ''),
 ('어린이', '과학', '', '9791190000035', '곤충 탐험 도감', '박곤충 지음', '자연과학사', DATE_FORMAT(CURDATE() - INTERVAL 9 DAY, '%Y-%m-%d'),
  18000, 4, '우리 주변 곤충 120종을 사진으로 만난다.', '1장 딱정벌레\r\n2장 나비와 나방', '곤충을 30년 동안 관찰한 연구자.', 'admin', 'haneul', NOW(), ''),
 ('청소년', '소설', '', '9791190000042', '열일곱, 여름의 끝', '최여름 지음', '새빛출판', DATE_FORMAT(CURDATE() - INTERVAL 20 DAY, '%Y%m%d'),
  13500, 0, '마지막 여름 방학을 보내는 세 친구.', '', '', 'admin', 'haneul', NOW(), '품절'),
 ('청소년', '인문', '', '9791190000059', '질문하는 역사', '정역사 지음', '하늘출판', DATE_FORMAT(CURDATE() - INTERVAL 40 DAY, '%Y%m%d'),
  16000, 12, '질문으로 따라가는 한국사 5천 년.', '', '', 'admin', 'haneul', NOW(), ''),
 ('어린이', '동화', '창작동화', '9791190000066', '작은 우체통', '한소리 지음', '새빛어린이', DATE_FORMAT(CURDATE() - INTERVAL 3 DAY, '%Y%m%d'),
  11000, 2, '편지를 기다리는 우체통의 하루.', '', '', 'user2', 'saebit', NOW(), ''),
 (NULL, NULL, NULL, '9791190000073', '우리 동네 식물 지도', '윤초록 지음', '하늘출판', '2024-04-15',
  15000, 0, '', '', '', 'admin', 'haneul', NOW(), '절판');

INSERT INTO BookMng_category (category1, category2, category3) VALUES
 ('어린이', '동화', '창작동화'),
 ('어린이', '과학', ''),
 ('청소년', '소설', ''),
 ('청소년', '인문', '');
