-- The demo database of Vantrel: a small wholesaler with customers, articles, orders and their lines.
PRAGMA foreign_keys = ON;

CREATE TABLE orte (
    plz  TEXT PRIMARY KEY,
    ort  TEXT NOT NULL,
    land TEXT NOT NULL
);

CREATE TABLE kunden (
    kunde_id   INTEGER PRIMARY KEY,
    firma      TEXT NOT NULL,
    ansprechpartner TEXT,
    strasse    TEXT,
    plz        TEXT REFERENCES orte (plz),
    seit       DATE NOT NULL,
    rabatt     NUMERIC(5, 2) DEFAULT 0
);

CREATE TABLE artikel (
    artikel_id  INTEGER PRIMARY KEY,
    bezeichnung TEXT NOT NULL UNIQUE,
    warengruppe TEXT NOT NULL,
    preis       NUMERIC(10, 2) NOT NULL,
    bestand     INTEGER NOT NULL DEFAULT 0
);

CREATE TABLE bestellungen (
    bestellung_id INTEGER PRIMARY KEY,
    kunde_id      INTEGER NOT NULL REFERENCES kunden (kunde_id),
    datum         DATE NOT NULL,
    status        TEXT NOT NULL DEFAULT 'offen'
);

CREATE TABLE positionen (
    bestellung_id INTEGER NOT NULL REFERENCES bestellungen (bestellung_id),
    position      INTEGER NOT NULL,
    artikel_id    INTEGER NOT NULL REFERENCES artikel (artikel_id),
    menge         INTEGER NOT NULL,
    PRIMARY KEY (bestellung_id, position)
);

CREATE INDEX bestellungen_kunde ON bestellungen (kunde_id);
CREATE INDEX positionen_artikel ON positionen (artikel_id);

INSERT INTO orte VALUES
    ('10115', 'Berlin', 'BE'), ('20095', 'Hamburg', 'HH'), ('80331', 'München', 'BY'),
    ('50667', 'Köln', 'NW'), ('60311', 'Frankfurt am Main', 'HE'), ('70173', 'Stuttgart', 'BW'),
    ('40213', 'Düsseldorf', 'NW'), ('04109', 'Leipzig', 'SN'), ('44135', 'Dortmund', 'NW'),
    ('45127', 'Essen', 'NW'), ('28195', 'Bremen', 'HB'), ('01067', 'Dresden', 'SN'),
    ('30159', 'Hannover', 'NI'), ('90402', 'Nürnberg', 'BY'), ('47051', 'Duisburg', 'NW'),
    ('44787', 'Bochum', 'NW'), ('42103', 'Wuppertal', 'NW'), ('33602', 'Bielefeld', 'NW'),
    ('53111', 'Bonn', 'NW'), ('48143', 'Münster', 'NW'), ('76133', 'Karlsruhe', 'BW'),
    ('68159', 'Mannheim', 'BW'), ('86150', 'Augsburg', 'BY'), ('65183', 'Wiesbaden', 'HE'),
    ('24103', 'Kiel', 'SH'), ('18055', 'Rostock', 'MV'), ('99084', 'Erfurt', 'TH'),
    ('14467', 'Potsdam', 'BB'), ('66111', 'Saarbrücken', 'SL'), ('55116', 'Mainz', 'RP');

-- 1,200 customers with plausible names
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1200),
namen(k, name) AS (VALUES (0, 'Müller'), (1, 'Schmidt'), (2, 'Schneider'), (3, 'Fischer'), (4, 'Weber'),
    (5, 'Meyer'), (6, 'Wagner'), (7, 'Becker'), (8, 'Schulz'), (9, 'Hoffmann'), (10, 'Schäfer'),
    (11, 'Koch'), (12, 'Bauer'), (13, 'Richter'), (14, 'Klein'), (15, 'Wolf'), (16, 'Schröder'),
    (17, 'Neumann'), (18, 'Schwarz'), (19, 'Zimmermann')),
arten(k, art) AS (VALUES (0, 'GmbH'), (1, 'KG'), (2, 'AG'), (3, 'e.K.'), (4, 'GmbH & Co. KG')),
branchen(k, branche) AS (VALUES (0, 'Bürobedarf'), (1, 'Haustechnik'), (2, 'Metallbau'),
    (3, 'Gastronomie'), (4, 'Elektro'), (5, 'Druckerei'), (6, 'Möbelhaus'))
INSERT INTO kunden (kunde_id, firma, ansprechpartner, strasse, plz, seit, rabatt)
SELECT i,
       (SELECT name FROM namen WHERE k = i % 20) || ' ' || (SELECT branche FROM branchen WHERE k = i % 7)
           || ' ' || (SELECT art FROM arten WHERE k = i % 5),
       CASE WHEN i % 9 = 0 THEN NULL
            ELSE (CASE i % 2 WHEN 0 THEN 'Frau ' ELSE 'Herr ' END) || (SELECT name FROM namen WHERE k = (i * 7) % 20) END,
       (CASE i % 4 WHEN 0 THEN 'Hauptstraße ' WHEN 1 THEN 'Bahnhofstraße ' WHEN 2 THEN 'Gartenweg ' ELSE 'Am Markt ' END)
           || (1 + i % 120),
       (SELECT plz FROM orte WHERE rowid = 1 + (i * 13) % 30),
       date('2015-01-01', '+' || ((i * 37) % 3650) || ' days'),
       CASE WHEN i % 10 = 0 THEN 5 WHEN i % 25 = 0 THEN 10 ELSE 0 END
FROM n;

-- 150 articles
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 150),
gruppen(k, gruppe, ding) AS (VALUES (0, 'Büro', 'Ordner'), (1, 'Büro', 'Kugelschreiber'),
    (2, 'Werkzeug', 'Schraubendreher'), (3, 'Werkzeug', 'Zange'), (4, 'Elektro', 'Kabeltrommel'),
    (5, 'Elektro', 'Steckdosenleiste'), (6, 'Möbel', 'Bürostuhl'), (7, 'Möbel', 'Schreibtisch'),
    (8, 'Küche', 'Kaffeemaschine'), (9, 'Küche', 'Wasserkocher'))
INSERT INTO artikel (artikel_id, bezeichnung, warengruppe, preis, bestand)
SELECT i,
       (SELECT ding FROM gruppen WHERE k = i % 10) || ' Modell ' || char(65 + i % 26) || '-' || (100 + i),
       (SELECT gruppe FROM gruppen WHERE k = i % 10),
       round(2.5 + (i * 17 % 400) * 1.37, 2),
       (i * 31) % 500
FROM n;

-- 3,000 orders over two years, 1 to 4 lines each
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000)
INSERT INTO bestellungen (bestellung_id, kunde_id, datum, status)
SELECT i, 1 + (i * 7919) % 1200, date('2024-01-01', '+' || ((i * 13) % 730) || ' days'),
       CASE WHEN i % 11 = 0 THEN 'storniert' WHEN i % 3 = 0 THEN 'geliefert' WHEN i % 5 = 0 THEN 'versandt'
            ELSE 'offen' END
FROM n;

WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000),
p(k) AS (VALUES (1), (2), (3), (4))
INSERT INTO positionen (bestellung_id, position, artikel_id, menge)
SELECT i, k, 1 + (i * 31 + k * 17) % 150, 1 + (i + k) % 12
FROM n JOIN p ON k <= 1 + i % 4;

CREATE VIEW umsatz_je_kunde AS
SELECT k.kunde_id, k.firma, o.ort, count(DISTINCT b.bestellung_id) AS bestellungen,
       round(sum(p.menge * a.preis * (100 - k.rabatt) / 100), 2) AS umsatz
FROM kunden k
JOIN orte o ON o.plz = k.plz
JOIN bestellungen b ON b.kunde_id = k.kunde_id AND b.status <> 'storniert'
JOIN positionen p ON p.bestellung_id = b.bestellung_id
JOIN artikel a ON a.artikel_id = p.artikel_id
GROUP BY k.kunde_id, k.firma, o.ort;
