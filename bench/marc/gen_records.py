#!/usr/bin/python3
"""Writes a file of KORMARC records in ISO 2709, UTF-8, lengths counted in bytes.

    gen_records.py OUT [COUNT]      (COUNT defaults to 100000; the same file every time)
"""
import random
import sys

SYLL = ("가 나 다 라 마 바 사 아 자 차 카 타 파 하 강 경 고 구 국 권 그 기 길 김 남 노 대 도 동 리 문 민 박 "
        "배 백 서 선 성 세 소 손 송 수 시 신 심 안 양 어 여 연 영 오 우 원 유 윤 은 이 인 임 장 전 정 조 주 "
        "지 진 천 최 태 한 해 허 현 홍 화 황 희 역 사 의 와 을 를 에 서 로 들 학 문 화 과 생 활 세 계 이 야 기 "
        "철 학 교 육 경 제 정 치 미 술 음 악 과 학 기 술 자 연 환 경 여 행 요 리 건 강 마 음 시 간 공 간 "
        "사 랑 꿈 바 다 하 늘 별 빛 길 숲 봄 여 름 가 을 겨 울").split()
FAMILY = "김 이 박 최 정 강 조 윤 장 임 한 오 서 신 권 황 안 송 류 홍".split()
PLACES = ["서울", "파주", "고양", "부산", "대전", "대구", "광주", "인천", "수원", "성남"]
PUBS = ["한빛출판사", "문학동네", "창비", "민음사", "김영사", "위즈덤하우스", "다산북스", "열린책들",
        "휴머니스트", "을유문화사", "사계절", "비룡소", "돌베개", "푸른숲", "현암사"]
SUBJECTS = ["한국사", "세계사", "철학", "심리학", "경제학", "소설", "시", "수필", "아동문학", "과학",
            "수학", "컴퓨터", "요리", "여행", "건강", "교육", "미술", "음악", "사회학", "정치학"]


def word(r, lo=2, hi=4):
    return "".join(r.choice(SYLL) for _ in range(r.randint(lo, hi)))


def phrase(r, lo, hi):
    return " ".join(word(r) for _ in range(r.randint(lo, hi)))


def person(r):
    return r.choice(FAMILY) + "".join(r.choice(SYLL) for _ in range(2))


def isbn13(r):
    d = [9, 7, 9 if r.random() < 0.1 else 8, 8, 9] + [r.randint(0, 9) for _ in range(7)]
    s = sum(x * (3 if i % 2 else 1) for i, x in enumerate(d))
    return "".join(map(str, d)) + str((10 - s % 10) % 10)


def record(r, n):
    year = r.randint(1980, 2024)
    author = person(r)
    title = phrase(r, 1, 5)
    f = []
    f.append(("001", "KMO%d%06d" % (year, n % 1000000)))
    f.append(("005", "%d%02d%02d%02d%02d%02d" % (r.randint(2015, 2024), r.randint(1, 12), r.randint(1, 28),
                                                r.randint(0, 23), r.randint(0, 59), r.randint(0, 59))))
    f.append(("008", "%02d%02d%02ds%d    ulk           000 %s kor  " %
              (year % 100, r.randint(1, 12), r.randint(1, 28), year, r.choice("fp01"))))
    f.append(("020", "  \x1fa%s\x1fg%d\x1fc%d" % (isbn13(r), r.randint(3, 9) * 1000 + 810, r.randint(8, 45) * 1000)))
    f.append(("040", "  \x1faHANEUL\x1fcHANEUL"))
    f.append(("049", "1 \x1flEM%07d\x1ff%s" % (r.randint(0, 9999999), r.choice(["", "아동", "참고"]))))
    f.append(("056", "  \x1fa%d.%d\x1f26" % (r.randint(0, 999), r.randint(0, 99))))
    f.append(("082", "04\x1fa%d.%d\x1f223" % (r.randint(0, 999), r.randint(0, 99))))
    f.append(("090", "  \x1fa%d.%d\x1fb%s%d" % (r.randint(0, 999), r.randint(0, 99), author[0], r.randint(1, 999))))
    f.append(("100", "1 \x1fa%s" % author))
    t245 = "00\x1fa%s" % title
    if r.random() < 0.5:
        t245 += " :\x1fb%s" % phrase(r, 1, 4)
    t245 += " /\x1fd%s 지음" % author
    if r.random() < 0.4:
        t245 += " ;\x1fe%s 옮김" % person(r)
    f.append(("245", t245))
    f.append(("260", "  \x1fa%s :\x1fb%s,\x1fc%d" % (r.choice(PLACES), r.choice(PUBS), year)))
    f.append(("300", "  \x1fa%d p. :\x1fb천연색삽화 ;\x1fc%d cm" % (r.randint(40, 900), r.randint(15, 30))))
    extra = r.randint(2, 17)  # 13 fields so far: 15 to 30 in all
    for _ in range(extra):
        k = r.random()
        if k < 0.12:
            f.append(("490", "10\x1fa%s ;\x1fv%d" % (phrase(r, 1, 3), r.randint(1, 60))))
        elif k < 0.30:
            f.append(("500", "  \x1fa%s" % phrase(r, 3, 12)))
        elif k < 0.40:
            f.append(("520", "  \x1fa%s." % phrase(r, 15, 60)))
        elif k < 0.60:
            f.append(("650", " 8\x1fa%s\x1fx%s" % (r.choice(SUBJECTS), word(r))))
        elif k < 0.80:
            f.append(("653", "  \x1fa%s\x1fa%s" % (word(r), word(r))))
        elif k < 0.92:
            f.append(("700", "1 \x1fa%s" % person(r)))
        else:
            f.append(("950", "0 \x1fb\\%d" % (r.randint(8, 45) * 1000)))
    tags = sorted(f[13:], key=lambda x: x[0])
    f = f[:13] + tags
    f.sort(key=lambda x: x[0])
    dirs, data = [], []
    pos = 0
    for tag, body in f:
        b = (body + "\x1e").encode("utf-8")
        dirs.append(b"%s%04d%05d" % (tag.encode(), len(b), pos))
        data.append(b)
        pos += len(b)
    base = 24 + 12 * len(f) + 1
    length = base + pos + 1
    leader = b"%05d%s  22%05d%s 4500" % (length, r.choice([b"nam", b"cam"]), base, r.choice([b" k", b"7k"]))
    return leader + b"".join(dirs) + b"\x1e" + b"".join(data) + b"\x1d"


def main():
    out = sys.argv[1]
    count = int(sys.argv[2]) if len(sys.argv) > 2 else 100000
    r = random.Random(20240501)
    with open(out, "wb") as fh:
        for n in range(1, count + 1):
            fh.write(record(r, n))


if __name__ == "__main__":
    main()
