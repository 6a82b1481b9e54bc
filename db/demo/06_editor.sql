-- Demo records for the editors and a small DDC/LC/subject table for their look-up panel.

INSERT INTO MARCTEXT (NO, ISBN, TITLE, ITITLE, AUTHOR, PUBLISHER, PUBYEAR, REGDATE, EDITDATE, GUBUN, MARCFILE, COMPANY) VALUES
 (901, '9788936434120', '소년이 온다 한강 장편소설', '소년이온다한강장편소설', '한강 지음', '창비', '2014', '20240305', NULL, '1', '000nam k\r\n001KMO202400001%\r\n00520240305101500%\r\n007ta%\r\n008140519s2014    ulk           000 f kor  %\r\n020  $a9788936434120 :$g03810$c13000%\r\n056  $a813.7$26%\r\n08204$a895.734$223%\r\n090  $a813.7$b한14ㅅ%\r\n1001 $a한강%\r\n24500$a소년이 온다 :$b한강 장편소설 /$d한강 지음%\r\n260  $a파주 :$b창비,$c2014.%\r\n300  $a215 p. ;$c20 cm.%\r\n650 8$a한국 현대 소설%\r\n7001 $a한강%&\r\n', 'haneul'),
 (902, '9788932917245', '데미안', '데미안', '헤르만 헤세 지음', '민음사', '2000', '20240311', '20240402093000', '1', '000nam k\r\n001KMO202400002%\r\n00520240402093000%\r\n008000920s2000    ulk           000 f kor  %\r\n020  $a9788932917245 :$g04850$c8000%\r\n041 1$akor$hger%\r\n056  $a853$26%\r\n08204$a833.912$223%\r\n24500$a데미안 /$d헤르만 헤세 지음 ;$e전영애 옮김%\r\n260  $a서울 :$b민음사,$c2000.%\r\n300  $a238 p. ;$c21 cm.%\r\n440 0$a세계문학전집 ;$v44%\r\n7001 $a헤세, 헤르만%\r\n7001 $a전영애%&\r\n', 'haneul'),
 (903, '9780262033848', 'Introduction to algorithms', 'INTRODUCTIONTOALGORITHMS', 'Thomas H. Cormen ... [et al.].', 'MIT Press', '2009', '20240320', NULL, '2', '000cam a\r\n001KMO202400003%\r\n00520240320140000%\r\n008090721s2009    maua     b    000 0 eng  %\r\n020  $a9780262033848$c$80.00%\r\n08204$a005.1$222%\r\n1001 $aCormen, Thomas H.%\r\n24510$aIntroduction to algorithms /$cThomas H. Cormen ... [et al.].%\r\n250  $a3rd ed.%\r\n260  $aCambridge, Mass. :$bMIT Press,$c2009.%\r\n300  $axix, 1292 p. :$bill. ;$c24 cm.%\r\n650 0$aComputer programming.%\r\n650 0$aComputer algorithms.%&\r\n', 'saebit');

INSERT INTO CONVERT_DDC_LC (NO, DDC, LC, SUBJECT) VALUES
 (1, '004', 'QA76', 'Computer science'),
 (2, '005.1', 'QA76.6', 'Computer programming'),
 (3, '005.133', 'QA76.73', 'Programming languages (Electronic computers)'),
 (4, '005.74', 'QA76.9.D3', 'Database management'),
 (5, '020', 'Z665', 'Library science'),
 (6, '025.3', 'Z693', 'Cataloging'),
 (7, '028.5', 'PN1009', 'Children\'s literature'),
 (8, '150', 'BF121', 'Psychology'),
 (9, '294.3', 'BQ4012', 'Buddhism'),
 (10, '510', 'QA36', 'Mathematics'),
 (11, '530', 'QC21', 'Physics'),
 (12, '540', 'QD31', 'Chemistry'),
 (13, '570', 'QH308', 'Biology'),
 (14, '641.5', 'TX714', 'Cooking'),
 (15, '833.912', 'PT2617', 'German fiction--20th century'),
 (16, '895.7', 'PL950', 'Korean literature'),
 (17, '895.734', 'PL994', 'Korean fiction--21st century'),
 (18, '951.9', 'DS907', 'Korea--History'),
 (19, '005.1', 'QA76.9.A43', 'Computer algorithms'),
 (20, '658.4', 'HD30.28', 'Strategic planning');
