-- Demo release, stock and payments: more stock books of "haneul", an October list of "haneul"
-- received and ready for release (two stock books, one book the office does not stock, one line
-- released already), and an August list bought in cash, paid, beside a September purchase order
-- not yet paid.

INSERT INTO VorevAro (mngcode, grade, category, age, isbn, title, author, publisher, pubdate, pricekrw, price, stock,
  mngid, officecode, krwratio, memo1, cover, regdate, price_unit, maeip_rate, maeip_price) VALUES
 ('H-0004', '아동', '동화', '9~10', '9788983920775', '마당을 나온 암탉', '황선미', '사계절', '2000', 12000, 0, 3,
  'admin', 'haneul', 0, '', 'SC', '2024-08-01 09:00:00', '', 80, 9600),
 ('H-0005', '유아', '그림책', '3~5', '9788949110226', '무지개 물고기', '마르쿠스 피스터', '시공주니어', '199410', 10000,
  0, 0, 'admin', 'haneul', 0, '', 'HC', '2024-08-01 09:00:00', '', 70, 7000),
 ('H-0006', '청소년', '소설', '14~16', '9780439023528', 'The Hunger Games', 'Suzanne Collins', 'Scholastic', '2010',
  14000, 10.99, 2, 'admin', 'haneul', 1300, '', 'SC', '2024-08-01 09:00:00', 'USD', 80, 11200);

INSERT INTO OrderDetailMng_2 (odkey, odlistname, odregdate, odisbn, odjumuncom, odbaljucom, odsuseonum, odtitle,
  odauthor, odpub, odpubdate, odprice, odprice_unit, odprice_won, odamount, odorderjong, odgrade, odcategory, odcover,
  odmaeip_rate, odmaeip_price, odbalju, odbaljunum, odbaljuplaced, odipgo, odipgoamount, odchulgo, odchulgoamount, odbaljuamount,
  odpayment, odpaymentdate, odid, odofficecode) VALUES
 ('od24-1001-100000800', '하늘초 10월 주문', '2024-10-01 10:00:00', '9788932917245', '하늘초등학교', '인터파크', 'E-001',
  '어린 왕자', '생텍쥐페리', '열린책들', '2015', 0, '', 9800, 2, '1', '아동', '동화', 'HC', 70, 6860,
  '2024-10-02 09:00:00', 'bj241002090000100', 'y', '2024-10-04 15:00:00', 2, NULL, 0, 0, '', NULL, 'admin', 'haneul'),
 ('od24-1001-100000800', '하늘초 10월 주문', '2024-10-01 10:00:00', '9791162540640', '하늘초등학교', '인터파크', 'E-002',
  '구름빵', '백희나', '한솔수북', '201107', 0, '', 11000, 1, '1', '유아', '그림책', 'HC', 75, 8250,
  '2024-10-02 09:00:00', 'bj241002090000100', 'y', '2024-10-04 15:05:00', 1, NULL, 0, 0, '', NULL, 'admin', 'haneul'),
 ('od24-1001-100000800', '하늘초 10월 주문', '2024-10-01 10:00:00', '9788954651134', '하늘초등학교', '교보문고', 'E-003',
  '아주 특별한 우리 반 친구들과 함께 떠나는 여름방학 과학 탐구 여행', '이탐구', '문학동네', '2023', 0, '', 15800, 1, '1',
  '초등', '과학', 'SC', 72, 11376, '2024-10-02 09:00:00', 'bj241002090000100', 'y', '2024-10-04 15:10:00', 1, NULL, 0, 0,
  '', NULL, 'admin', 'haneul'),
 ('od24-1001-100000800', '하늘초 10월 주문', '2024-10-01 10:00:00', '9788983920775', '하늘초등학교', '인터파크', 'E-004',
  '마당을 나온 암탉', '황선미', '사계절', '2000', 0, '', 12000, 1, '1', '아동', '동화', 'SC', 80, 9600,
  '2024-10-02 09:00:00', 'bj241002090000100', 'y', '2024-10-04 15:15:00', 1, '2024-10-07 11:00:00', 1, 0, '', NULL, 'admin',
  'haneul'),
 ('od24-0801-090000600', '하늘초 8월 주문', '2024-08-01 09:00:00', '9780439023528', '하늘초등학교', '현매_서울서적', 'F-001',
  'The Hunger Games', 'Suzanne Collins', 'Scholastic', '2010', 10.99, 'USD', 14000, 2, '1', '청소년', '소설', 'SC', 80,
  11200, '2024-08-02 10:00:00', 'bj240802100000200', 'y', '2024-08-06 14:00:00', 2, '2024-08-07 10:00:00', 2, 0, '28,000',
  '2024-08-20 00:00:00', 'admin', 'haneul'),
 ('od24-0801-090000600', '하늘초 8월 주문', '2024-08-01 09:00:00', '9780747532699', '하늘초등학교', '현매_서울서적', 'F-002',
  'Harry Potter and the Philosopher''s Stone', 'J. K. Rowling', 'Bloomsbury', '1997', 12.50, 'USD', 15000, 1, '1',
  '청소년', '소설', 'SC', 80, 12000, '2024-08-02 10:00:00', 'bj240802100000200', 'y', '2024-08-06 14:05:00', 1,
  '2024-08-07 10:00:00', 1, 0, '28,000', '2024-08-20 00:00:00', 'admin', 'haneul'),
 ('od24-0905-110000650', '하늘중 9월 주문', '2024-09-05 11:00:00', '9780439023528', '하늘중학교', '현매_서울서적', 'G-001',
  'The Hunger Games', 'Suzanne Collins', 'Scholastic', '2010', 10.99, 'USD', 14000, 3, '1', '청소년', '소설', 'SC', 80,
  11200, '2024-09-06 10:00:00', 'bj240906100000300', 'y', NULL, 0, NULL, 0, 0, '', NULL, 'admin', 'haneul');
