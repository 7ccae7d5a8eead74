#!/usr/bin/env python3
# Writes the seed corpora of the newer fuzz targets from the values the tests use: message files
# as the store tests write them, the provider tests' paths and lists, the pop-up tests' pages, the
# download tests' answers, the game server tests' requests. Run from anywhere; existing seeds of
# the same name are overwritten, others are left alone.
import os
import struct

root = os.path.join(os.path.dirname(os.path.abspath(__file__)), 'corpus')


def seed(target, name, data):
    folder = os.path.join(root, target)
    os.makedirs(folder, exist_ok=True)
    if isinstance(data, str):
        data = data.encode('utf-8')
    with open(os.path.join(folder, name), 'wb') as f:
        f.write(data)


def fixed(text, size):
    data = text.encode('utf-8') if isinstance(text, str) else text
    return data[:size] + b'\0' * (size - len(data[:size]))


# ---- message_file: the store tests' files -------------------------------------------------------

def message_file(ident, state, account, body, stated=-1, kind=1, title='T', preview=''):
    fields = struct.pack('<iiiiii', ident, kind, 0, 2, 1, state) + fixed(account, 20) + struct.pack('<q', 0)
    fields += fixed(title, 512) + fixed(preview, 4096) + struct.pack('<i', stated if stated >= 0 else len(body))
    assert len(fields) == 4664
    return struct.pack('<i', 2) + b'\0' * 256 + fields + body

store_cases = [
    ('store_new_12', message_file(12, 0, 'ACC', b'body')),
    ('store_archive_7', message_file(7, 1, 'ACC', b'body')),
    ('store_other_account', message_file(12, 0, 'OTHER', b'seven')),
    ('store_twelve', message_file(12, 0, 'ACC', b'twelve')),
    ('store_huge_stated', message_file(3, 0, 'ACC', b'B' * 64, 1 << 30)),
    ('store_one_byte', message_file(1, 0, 'ACC', b'a')),
    ('store_state_1_old', message_file(7, 1, 'ACC', b'old')),
    ('store_kind_4', message_file(7, 0, 'ACC', b'x', kind=4, title='Hello', preview='Preview text')),
    ('store_body_terminated', message_file(1, 0, 'ACC', b'Body!\0', kind=3, title='Hello', preview='Preview text')),
    ('store_long_title', message_file(8, 0, 'ACC', b'y', title='t' * 600)),
    ('store_no_body', message_file(9, 0, 'ACC', b'')),
]
for name, data in store_cases:
    seed('message_file', name, data)

# ---- message_paths: id, flags, "messagePaths.xml", 0, "loadedMessages.xml" ----------------------

def paths(items):
    xml = '<File>\n<group language="Deutsch">'
    for ident, header, body, banner in items:
        xml += '<Item id="%d" headerUrl="file://nothing" bodyUrl=""/>' % ident
    xml += '</group>\n<group language="English">\n'
    for ident, header, body, banner in items:
        xml += '<Item id="%d" headerUrl=" %s " bodyUrl="%s" bannerUrl="%s"/>\n' % (ident, header, body, banner)
    return xml + '</group>\n</File>\n'

loaded = '<File><message id="2" loaded="1"/><message id="4" loaded="0"/></File>'
good = ('file://msg1/header.html', 'file://msg1/body.html', 'file://msg1/banner.png')
refused = ['file://../../etc/passwd', 'file:///etc/passwd', 'x file://a', 'file://../secret.html',
           'file://link.html', 'file://missing.html', 'file://', 'FILE://b.html', 'file://up/secret.html',
           'file://../1630/x.html', 'file://msg1/../../secret.html', 'file://msg1\\..\\..\\secret.html']
seed('message_paths', 'local_parts', bytes([1, 0]) + paths([(1, *good)]).encode())
seed('message_paths', 'local_parts_listed', bytes([2, 0]) + paths([(2, *good)]).encode() + b'\0' + loaded.encode())
seed('message_paths', 'local_parts_skip_listed', bytes([2, 2]) + paths([(2, *good)]).encode() + b'\0' + loaded.encode())
seed('message_paths', 'damaged_list', bytes([3, 0]) + paths([(3, *good)]).encode() + b'\0<File><message id="3"')
seed('message_paths', 'http_parts', bytes([5, 4]) + paths([(5, 'http://127.0.0.1:9/h', 'http://127.0.0.1:9/b', '')]).encode())
for i, value in enumerate(refused):
    seed('message_paths', 'refused_%02d' % i,
         bytes([6, 0]) + paths([(6, value, good[1], value)]).encode() + b'\0<File/>')

# ---- message_page: icon, pixel size, title, 0, page --------------------------------------------

pages = [
    ('body_with_class', 0, 'Hello', '<html><body class="x">Hello %1</body></html>'),
    ('no_body', 1, 'A & B <c>', 'Just text with %2 and %3'),
    ('empty_page', 2, 'Title', ''),
    ('upper_body', 3, '%1%2', '<HTML><HEAD><title>t</title></HEAD><BODY bgcolor=red>one<p>two</BODY  ></HTML>'),
    ('body_unclosed', 0, 'First', '<html><body>one'),
    ('script', 1, '"quoted"', '<html><body><script>alert(1)</script><a href="http://x">link</a></body></html>'),
]
for name, icon, title, page in pages:
    seed('message_page', name, bytes([icon, 12]) + title.encode() + b'\0' + page.encode())

# ---- tip_records: flags, then 32-byte requests --------------------------------------------------

def tip(anchor, kind, width, height, style, pointer, dx, dy, units, mode, text=b'Hint text!'):
    record = bytes([anchor]) + struct.pack('<I', 0x1234567) + struct.pack('<b', kind)
    record += struct.pack('<hhi', width, height, style) + struct.pack('<b', pointer)
    record += struct.pack('<hhH', dx, dy, units) + bytes([mode]) + fixed(text, 10)
    assert len(record) == 32
    return record

seed('tip_records', 'one_widget_tip', bytes([0]) + tip(1, 0, 288, 60, 1, 2, 0, 0, 11, 1))
seed('tip_records', 'one_quick_tip', bytes([0]) + tip(2, 1, 288, 60, 2, 0, 5, -5, 11, 1))
seed('tip_records', 'refused', bytes([0]) + tip(0, 0, 10, 10, 0, 2, 0, 0, 0, 0) + tip(3, 0, 10, 10, 0, 2, 0, 0, 5, 1)
     + tip(1, 0, 10, 10, 0, 9, 0, 0, 5, 1) + tip(1, 1, 10, 10, 0, 2, 0, 0, 5, 1))
seed('tip_records', 'batch', bytes([0x20]) + tip(1, 0, 288, 60, 1, 2, 0, 0, 11, 1) + tip(2, 1, 288, 60, 2, 3, 0, 0, 4, 2))
seed('tip_records', 'batch_without_ids', bytes([0x24]) + tip(1, 0, 288, 60, 1, 4, 0, 0, 11, 1))
seed('tip_records', 'damaged_batch', bytes([0x30]) + tip(1, 0, 288, 60, 1, 4, 0, 0, 11, 1))
seed('tip_records', 'null_batch', bytes([0x28]))
seed('tip_records', 'no_account', bytes([0x40]) + tip(1, 0, 288, 60, 1, 2, 0, 0, 11, 1))
seed('tip_records', 'no_parent', bytes([0x80]) + tip(1, 0, 288, 60, 1, 2, 0, 0, 11, 1))
seed('tip_records', 'long_unterminated', bytes([0]) + tip(1, 0, 288, 60, 1, 5, 0, 0, 20000, 2))
seed('tip_records', 'negative_length', bytes([0]) + tip(1, 0, -5, -5, 1, 1, 0, 0, 7, 3))
seed('tip_records', 'hide_event_zero', bytes([0]) + struct.pack('<i', 0))
# as many tips as an input holds, each asking for the longest text (cut where a tip cuts it)
seed('tip_records', 'many_long_tips', bytes([0]) + tip(1, 0, 288, 60, 1, 2, 0, 0, 16384, 1, b'deal wide ') * 127)

# ---- http_reply: flags, existing bytes, limit / 4, time-out, reply ------------------------------

replies = [
    ('ok', 0, 0, 0, 0, b'HTTP/1.1 200 OK\r\nContent-Length: 5\r\nConnection: close\r\n\r\nhello'),
    ('ok_no_length', 0, 0, 0, 0, b'HTTP/1.1 200 OK\r\nConnection: close\r\n\r\nhello world'),
    ('continued', 1, 10, 0, 0, b'HTTP/1.1 206 Partial Content\r\nContent-Range: bytes 10-14/15\r\nContent-Length: 5\r\n\r\nworld'),
    ('continued_wrong_start', 1, 10, 0, 0, b'HTTP/1.1 206 Partial Content\r\nContent-Range: bytes 3-7/15\r\nContent-Length: 5\r\n\r\nworld'),
    ('complete', 1, 10, 0, 0, b'HTTP/1.1 416 Range Not Satisfiable\r\nContent-Length: 0\r\n\r\n'),
    # a complete target on a connection kept open without a length, ended by a 5 ms time-out
    ('complete_kept_open', 0xFD, 9, 0, 0, b'HTTP/1.1 416 Range Not Satisfiable\r\nContent-Range: bytes */9\r\n\r\n'),
    ('not_found', 0, 0, 0, 0, b'HTTP/1.1 404 Not Found\r\nContent-Length: 9\r\n\r\nnot found'),
    ('no_reason', 0, 0, 0, 0, b'HTTP/1.1 503 \r\nContent-Length: 0\r\n\r\n'),
    ('over_limit_stated', 2, 0, 2, 0, b'HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n' + b'x' * 100),
    ('over_limit_sent', 2, 0, 2, 0, b'HTTP/1.1 200 OK\r\n\r\n' + b'x' * 100),
    ('continued_over_limit', 3, 6, 3, 0, b'HTTP/1.1 206 Partial Content\r\nContent-Range: bytes 6-15/16\r\n\r\n0123456789'),
    ('chunked', 0, 0, 0, 0, b'HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n0\r\n\r\n'),
    ('redirect', 0, 0, 0, 0, b'HTTP/1.1 302 Found\r\nLocation: http://127.0.0.1:9/\r\nContent-Length: 0\r\n\r\n'),
    ('short_body', 0, 0, 0, 0, b'HTTP/1.1 200 OK\r\nContent-Length: 50\r\n\r\nshort'),
    ('kept_open', 4, 0, 0, 20, b'HTTP/1.1 200 OK\r\nContent-Length: 50\r\n\r\nshort'),
    ('slow_with_timeout', 8, 0, 0, 30, b'HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhello'),
    ('gzip', 0, 0, 0, 0, b'HTTP/1.1 200 OK\r\nContent-Encoding: gzip\r\nContent-Length: 3\r\n\r\nabc'),
    ('not_http', 0, 0, 0, 0, b'SSH-2.0-OpenSSH\r\n'),
    ('empty', 0, 0, 0, 0, b''),
]
for name, flags, existing, limit, timeout, reply in replies:
    seed('http_reply', name, bytes([flags, existing, limit, timeout]) + reply)

# ---- settings_lists: level/login, count, records, sound files, chosen --------------------------

def language(name, display, current):
    return fixed(name, 255) + fixed(display.encode('utf-16-le'), 510) + struct.pack('<i', current)

three = language('Russian', 'Русский', 0) + language('English', 'English', 1) + language('Other', 'k' * 255, 0)
seed('settings_lists', 'three_languages', bytes([3]) + struct.pack('<i', 3) + three
     + b'/usr/share/sounds/a.wav\0\0#\0/x.wav\0/chosen.wav')
seed('settings_lists', 'count_beyond_records', bytes([11]) + struct.pack('<i', 5) + language('Spanish', 'Español', 1))
seed('settings_lists', 'count_too_large', bytes([1]) + struct.pack('<i', 257) + three)
seed('settings_lists', 'count_negative', bytes([0]) + struct.pack('<i', -1) + b'a.wav\0b.wav\0')
seed('settings_lists', 'unterminated_name', bytes([2]) + struct.pack('<i', 1) + b'N' * 255 + fixed('x'.encode('utf-16-le'), 510)
     + struct.pack('<i', 7))

# ---- game_engine: records of choice, length, body ----------------------------------------------
# Choices: 0..10 the binary types 18 146 155 162 174 175 176 186 190 193 200, 11..14 the XML kinds
# 12 14 16 25, 15 time passes, 16 a quote at the standing price.

def rec(choice, body):
    return bytes([choice, len(body)]) + body

def price(instrument):
    return struct.pack('<B', instrument) + b'\0' * 20

def deal(instrument, lot, rate):
    return struct.pack('<Bffdddbdb', instrument, lot, rate, 0, 0, 0, 0, 0, 0)

def instant(word, operation, instrument, lot, rate, market=0):
    return struct.pack('<iBBqihBqBqhd', word, operation, instrument, lot, rate, market, 0, 0, 0, 0, 0, 0)

seed('game_engine', 'price_then_open', rec(1, price(1)) + rec(4, deal(1, 1.0, 13000.0)))
seed('game_engine', 'open_change_close', rec(1, price(1)) + rec(4, deal(1, 1.0, 13000.0)) + rec(1, price(1))
     + rec(5, deal(1, 2.0, 13000.0)) + rec(1, price(1)) + rec(6, deal(1, 0.0, 13000.0)))
seed('game_engine', 'instant', rec(8, instant(1, 0, 1, 1000, 13000)) + rec(8, instant(2, 1, 1, 1000, 13000))
     + rec(16, b'\0'))
seed('game_engine', 'deposit', rec(3, struct.pack('<f', 50000.0)) + rec(8, instant(1, 0, 2, 5000, 15000)))
seed('game_engine', 'deposit_nan', rec(3, struct.pack('<f', float('nan'))) + rec(3, struct.pack('<f', 1e30)))
seed('game_engine', 'xml_deposit', rec(11, b'<P DepositValue="1e308"/>') + rec(11, b'<P DepositValue="49999.5"/>'))
seed('game_engine', 'xml_instant', rec(13, b'<P OperationType="0" InstrumentId="1" Lot="1000" Rate="1.3" '
                                           b'MarketRange="5" RequestWord="7"/>'))
seed('game_engine', 'xml_limits', rec(8, instant(1, 0, 1, 1000, 13000))
     + rec(12, b'<P SubCode="3" InstrumentId="1" LimitTP="1.4" LimitSL="1.2"/>'))
seed('game_engine', 'expiry', rec(1, price(2)) + rec(15, b'\x06') + rec(4, deal(2, 1.0, 15000.0)))
seed('game_engine', 'report', rec(8, instant(1, 0, 1, 1000, 13000)) + rec(10, struct.pack('<dd', 0, 1e10) + b'\0' * 8)
     + rec(14, b'<P From="0" To="99999999999"/>'))
seed('game_engine', 'quote_type_cancel', rec(7, struct.pack('<ii', 1, -1)) + rec(0, b'') + rec(2, struct.pack('<i', 1))
     + rec(9, struct.pack('<iB', 1, 0)))

# ---- sheet_document: an account's "userdesktop.xml" --------------------------------------------

def sheet(name, inner):
    return '<RootCamomile TabName="%s" sizes="400,400" orientation="horizontal">%s</RootCamomile>' % (name, inner)

empty = '<EmptyCamomileWidget Index="0"/>'
frame = ('<CamomileWidget Index="%d" Maximized="%s"><Component FName="%s" Instrument="EURUSD"/></CamomileWidget>')
split = '<CamomileSplitter Index="%d" orientation="%s" sizes="1,1">%s</CamomileSplitter>'
seed('sheet_document', 'three_sheets', '<MainWindow><Level5Desktop ActivePage="2">' + sheet('One', empty)
     + sheet('Two', '') + sheet('Three', empty) + '</Level5Desktop></MainWindow>')
seed('sheet_document', 'split_frames', '<MainWindow><Level5Desktop ActivePage="0">'
     + sheet('Mine', split % (0, 'vertical', empty + (frame % (1, 'true', 'Graphics Modern'))) + (frame % (1, 'false', 'QuoteModernTable')))
     + '</Level5Desktop></MainWindow>')
seed('sheet_document', 'indexes_out_of_range', '<MainWindow><Level5Desktop>' + sheet('X', (split % (7, 'horizontal', empty)) + '<EmptyCamomileWidget Index="-4"/>')
     + '</Level5Desktop></MainWindow>')
deep = empty
for i in range(40):
    deep = split % (0, 'vertical' if i % 2 else 'horizontal', deep + empty)
seed('sheet_document', 'deep_nest', '<MainWindow><Level5Desktop>' + sheet('Deep', deep) + '</Level5Desktop></MainWindow>')
seed('sheet_document', 'components_page', '<MainWindow><ComponentsPage><GraphWithNewsFrameWidget sizes="3,1"/>'
     '<Component FName="DealingModern" Index="0"/></ComponentsPage></MainWindow>')
seed('sheet_document', 'damaged', '<MainWindow><Level5Desktop><RootCamomile TabName="a"><CamomileSplitter')
seed('sheet_document', 'other_root', '<StateWindow><Position x="1" y="2" width="3" height="4"/></StateWindow>')

# ---- shown_hints: level byte (bit 7: no file), then the file as the status bar tests leave it -----

declaration = '<?xml version="1.0" encoding="UTF-8"?>\n'
seed('shown_hints', 'no_file', bytes([0x81]))
seed('shown_hints', 'empty_file', bytes([1]))
seed('shown_hints', 'level_shown', bytes([1]) + (declaration + '<File>\n    <showHints level="1" show="0"/>\n</File>\n').encode())
seed('shown_hints', 'two_levels', bytes([2]) + (declaration + '<File>\n    <showHints level="1" show="0"/>\n'
     '    <showHints level="2" show="1"/>\n</File>\n').encode())
seed('shown_hints', 'new_level', bytes([3]) + '<File><showHints level="1" show="0"/><showHints level="2" show="0"/></File>'.encode())
seed('shown_hints', 'twice_and_no_show', bytes([4]) + '<File><showHints level="4"/><showHints level="4" show="1"/>'
     '<showHints show="1"/><other level="4" show="1"/></File>'.encode())
seed('shown_hints', 'nested', bytes([1]) + '<File><group><showHints level="1" show="1"/></group></File>'.encode())
seed('shown_hints', 'other_root', bytes([5]) + '<Settings><showHints level="5" show="1"/></Settings>'.encode())
seed('shown_hints', 'entities', bytes([1]) + '<File><showHints level="&#49;" show="&#x31;"/></File>'.encode())
seed('shown_hints', 'ini_form', bytes([1]) + b'[showHints]\nlevel=1\nshow=1\n')
seed('shown_hints', 'damaged', bytes([1]) + b'<File><showHints level="1" show="1"')
seed('shown_hints', 'not_xml', bytes([2]) + b'\xff\xfe\x00garbage\x00')
