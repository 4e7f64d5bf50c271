#!/usr/bin/env python3
"""The differential test of the control libraries against the tool (driven by differential.sh).

  differential.py generate SEED CASES DPI SOURCE_DIR
                                                  writes LIBRARY/cases.txt for each control: random
                                                  settings of every writable member (from the
                                                  checked-in IDL), messages and boxes, for a
                                                  screen of DPI (the prefix's)
  differential.py expect TARN                      runs `tarn save` for every case and export into
                                                  LIBRARY/expected/, with its exit status and message
  differential.py compare WINE                     compares what differential_client.vbs wrote with
                                                  the tool's files and statuses; prints each failing
                                                  case as the two command lines that reproduce it

All three run in the work folder. A case's settings reach the control in the tool's order: the
--set options in turn (a FieldVal put that gives the message among them), then SetStructuredAppend,
then a put of Data with the message unless FieldVal gave it, then SetSize; each export is drawn by
a control of its own, as each `tarn save` is.
"""
import concurrent.futures
import json
import os
import random
import re
import shlex
import struct
import subprocess
import sys

# Library, symbology of the tool, ProgID.
CONTROLS = [
    ('Tessera', 'datamatrix', 'Tessera.TarnTessera'),
    ('Gridlet', 'qrcode', 'Gridlet.QRCode'),
    ('Stackline', 'pdf417', 'Stackline.PDF417'),
    ('Hexmark', 'hexmark', 'Hexmark.TarnHexmark'),
    ('Barcode', 'linear', 'Barcode.TarnBarcode'),
]
EXPORTS = ['bmp', 'wmf', 'emf']

# ---- Values ----

# Numbers each property takes: a range inside which the control is meant to work, and values
# beyond it that a host may still write. Every writable member of the interfaces needs an entry
# (generate fails for one without), so a new member is not left out unnoticed.
SHORTS = {
    'Orientation': ((0, 3), [-1, 4, 5, 7, 32767, -32768]),
    'BorderStyle': ((0, 2), [-1, 3, 9]),
    'Tessera.Mode': ((0, 4), [-1, 5, 8]),
    'PreferredFormat': ((0, 31), [-1, 32, 100]),
    'Version': ((0, 40), [-1, 41, 99]),
    'Level': ((0, 3), [-1, 4]),
    'Mask': ((0, 8), [-5, -1, 9]),
    'ErrorCorrectionLevel': ((0, 8), [-1, 9, 12]),
    'Stackline.Mode': ((0, 2), [-1, 3]),
    'Columns': ((1, 30), [-1, 0, 31, 40]),
    'Rows': ((3, 90), [-1, 0, 2, 91]),
    'Hexmark.Mode': ((0, 4), [-2, -1, 5]),
    'Symbology': ((1, 91), [-1, 0, 92]),
    'BearerBars': ((0, 2), [-1, 3]),
    'SetCodeOneVersion': ((0, 10), [-1, 11]),
    'SetMicroPdfColumns': ((0, 4), [-1, 5]),
    'SetMicroQrOptions': ((0, 4), [-1, 5]),
}
FLOATS = {
    'ModuleSize': ((0.01, 0.3), [0.0, -0.05, 0.0001, 0.5, 1.0]),
    'NarrowBarWidth': ((0.01, 0.1), [0.0, -0.02, 0.3]),
    'Y2XRatio': ((1.0, 6.0), [0.0, -1.0, 0.5, 20.0]),
    'Ratio': ((0.7, 3.0), [0.0, -1.0, 0.5, 3.5]),
    'BarHeight': ((0.5, 3.0), [0.0, -1.0, 10.0]),
}
TEXTS = {'ZipCode', 'CountryCode', 'ServiceClass', 'SetSecondaryMessage'}
# Members that are no setting: the exports, the box and the queries.
NOT_SETTINGS = {'SaveAsBMP', 'SaveAsWMF', 'CopyToClipboard', 'Render', 'SetSize', 'GetActualSize', 'GetActualRC',
                'GetPatternData', 'SetStructuredAppend'}

# Characters of the code page, of its upper half, outside it (which must become "?", not a
# best-fit look-alike), beyond the 16-bit plane, control characters and tilde escapes.
ALPHABETS = [
    'ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 $%*+-./:',
    'abcdefghijklmnopqrstuvwxyz0123456789!"#&\'()<=>?@[\\]^_`{|}',
    '0123456789',
    '\u00e9\u00c6\u00ff\u00a0\u00df\u20ac\u201a\u0081\u008d\u009d\u2122\u0152',
    '\u03a9\uff0f\uff21\u0100\u2044\u01c4\u540d\u0416\u2013\u00bd',
    '\U0001f600\U00010348',
    '\t\n\r\x01\x1f\x7f',
]
TILDE_PIECES = ['~d065', '~d200', '~1', '~~', '~X', '~d9', '~']


def colour(rng):
    kind = rng.random()
    if kind < 0.35:
        return rng.randrange(1 << 24)
    if kind < 0.5:
        return rng.choice([0x000000, 0xFFFFFF, 0x808080, 0xC0C0C0, 0x800000, 0x008080, 0xF09060])
    if kind < 0.75:
        return rng.choice([0x01, 0x02, 0x80, 0xFF]) << 24 | rng.choice([0, 0xFFFFFF, rng.randrange(1 << 24)])
    return rng.choice([0x80000005, 0x8000000F, 0xFFFFFFFF, 0x01FFFFFF, 0x01000000, 0x80000000])


def short(rng, key):
    (low, high), beyond = SHORTS[key]
    return rng.randint(low, high) if rng.random() < 0.8 else rng.choice(beyond)


def single(value):
    """The 32-bit float nearest value, as a Python float (exactly representable)."""
    return struct.unpack('<f', struct.pack('<f', value))[0]


def float_value(rng, name):
    (low, high), beyond = FLOATS[name]
    value = round(rng.uniform(low, high), rng.choice([2, 3, 4])) if rng.random() < 0.8 else rng.choice(beyond)
    return single(value)


def text(rng, longest):
    pieces = []
    alphabets = rng.sample(ALPHABETS, rng.randint(1, 3))
    for _ in range(rng.randint(0, longest)):
        if rng.random() < 0.04:
            pieces.append(rng.choice(TILDE_PIECES))
        else:
            pieces.append(rng.choice(rng.choice(alphabets)))
    return ''.join(pieces)


def message(rng, library, symbology, samples):
    if library == 'Barcode' and 1 <= symbology <= 91 and rng.random() < 0.6:
        return samples[symbology - 1][0]
    if library == 'Hexmark' and rng.random() < 0.3:
        return rng.choice(['[)>\x1e01\x1d96' + text(rng, 20), 'HELLO ' + text(rng, 30)])
    longest = rng.choice([4, 30, 120, 300])
    return text(rng, longest)


def carrier_field(rng, name):
    if rng.random() < 0.6:
        digits = {'ZipCode': rng.choice([9, 5, 6]), 'CountryCode': 3, 'ServiceClass': 3}[name]
        alphabet = '0123456789' if rng.random() < 0.7 else 'ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 '
        return ''.join(rng.choice(alphabet) for _ in range(digits))
    return text(rng, 9)


def box_side(rng):
    kind = rng.random()
    if kind < 0.6:
        return rng.randint(60, 400)
    if kind < 0.72:
        return rng.randint(1, 40)
    if kind < 0.78:
        return 0
    if kind < 0.84:
        return rng.choice([-1, -5, -300])
    if kind < 0.94:
        return rng.randint(900, 1300)
    return rng.choice([999, 1000, 1001])


# ---- The members, from the checked-in interface definitions ----

MEMBER_LINE = re.compile(r'\[(propput|id)[^\]]*\] HRESULT (\w+)\(([^)]*)\);')


class Interface:
    """What the cases of one control set: (name, 'put' or 'call', parameter types) of each writable
    property and setting method but the message's, and whether it has FieldVal and structured append."""

    def __init__(self, source_dir, library):
        self.settings, names = [], set()
        with open(os.path.join(source_dir, 'activex', 'idl', library + '.idl')) as idl:
            for line in idl:
                match = MEMBER_LINE.search(line)
                if not match:
                    continue
                kind, name, arguments = match.groups()
                names.add(name)
                types = re.findall(r'\][ ]*([\w*]+) \w+', arguments)
                if name in NOT_SETTINGS or name in ('Data', 'FieldVal'):
                    continue
                if kind == 'propput':
                    self.settings.append((name, 'put', types))
                elif name.startswith('Set') and not any(t.endswith('*') for t in types):
                    self.settings.append((name, 'call', types))
        self.field_val = 'FieldVal' in names
        self.structured_append = 'SetStructuredAppend' in names


def samples_of(source_dir):
    """The valid sample message (and secondary message) of each linear entry, in entry order."""
    def literal_text(literal):
        return bytes(literal[1:-1], 'ascii').decode('unicode_escape') if literal else None

    samples = []
    with open(os.path.join(source_dir, 'linear', 'linear_samples.h')) as header:
        for line in header:
            match = re.match(r'\s*\{("(?:[^"\\]|\\.)*")(?:, ("(?:[^"\\]|\\.)*"))?\},\s*// (\d+)', line)
            if match:
                samples.append((literal_text(match.group(1)), literal_text(match.group(2))))
    return samples


def value_for(rng, library, name, vartype):
    """One value for a parameter: (kind, value) with kind c colour, b boolean, s short, f float, t text."""
    if vartype == 'OLE_COLOR':
        return 'c', colour(rng)
    if vartype == 'VARIANT_BOOL':
        return 'b', rng.choice([-1, 0])
    if vartype == 'short':
        key = library + '.' + name if library + '.' + name in SHORTS else name
        if key not in SHORTS:
            raise SystemExit('differential.py: no values for ' + library + '.' + name)
        return 's', short(rng, key)
    if vartype == 'float':
        if name not in FLOATS:
            raise SystemExit('differential.py: no values for ' + library + '.' + name)
        return 'f', float_value(rng, name)
    if vartype == 'BSTR' and name in TEXTS:
        if name in ('ZipCode', 'CountryCode', 'ServiceClass'):
            return 't', carrier_field(rng, name)
        return 't', text(rng, 40)
    raise SystemExit('differential.py: no values for ' + library + '.' + name + ' of type ' + vartype)


def make_case(rng, library, interface, samples, dpi):
    """One case: screen, box, settings in order, structured append, the message and how it is given."""
    operations = []
    for name, kind, types in rng.sample(interface.settings, len(interface.settings)):
        if rng.random() < 0.35:
            operations.append((kind, name, [value_for(rng, library, name, vartype) for vartype in types]))
    symbology = next((values[0][1] for _, name, values in operations if name == 'Symbology'), 4)
    case = {'dpi': dpi, 'width': box_side(rng), 'height': box_side(rng), 'operations': operations}
    if rng.random() < 0.02:  # a side beyond a metafile's 16-bit coordinates, the other one small
        sides = [rng.choice([32767, 32768, 40000]), rng.randint(1, 60)]
        rng.shuffle(sides)
        case['width'], case['height'] = sides
    if interface.structured_append and rng.random() < 0.15:
        count = rng.choice([rng.randint(2, 8), 1, 17, 0])
        case['append'] = (rng.choice([rng.randint(1, max(count, 1)), 0, count + 1]), count)
    case['message'] = message(rng, library, symbology, samples)
    case['by'] = 'FieldVal' if interface.field_val and rng.random() < 0.15 else 'Data'
    if case['by'] == 'Data' and case['message'].startswith('-'):
        case['message'] = 'x' + case['message']  # a leading "-" would read as an option
    return case


def generate(seed, count, dpi, source_dir):
    rng = random.Random(seed)
    samples = samples_of(source_dir)
    for library, _, _ in CONTROLS:
        interface = Interface(source_dir, library)
        cases = [make_case(rng, library, interface, samples, dpi) for _ in range(count)]
        os.makedirs(os.path.join(library, 'expected'), exist_ok=True)
        with open(os.path.join(library, 'cases.json'), 'w') as out:
            json.dump(cases, out)
        # UTF-16 with its byte order mark, the form the script's text files read as Unicode.
        with open(os.path.join(library, 'cases.txt'), 'w', encoding='utf-16-le', newline='\r\n') as out:
            out.write('\ufeff')
            for number, case in enumerate(cases, 1):
                out.write(script_lines(number, case))


# ---- The case as the script client reads it, and as the tool's command line ----

def escaped(value):
    """Text as the script reads it: control characters and "%" as %XX (the script engine under Wine
    builds no character from its code but ASCII ones), everything else as it is."""
    return ''.join('%%%02X' % ord(c) if ord(c) < 0x20 or c == '%' else c for c in value)


def script_value(kind, value):
    if kind == 'c':
        return str(value - (1 << 32) if value >= 1 << 31 else value)  # a Long, bit for bit
    if kind == 'f':
        return repr(value)
    if kind == 't':
        return escaped(value)
    return str(value)


def script_lines(number, case):
    lines = ['CASE\t%d\t%d\t%d' % (number, case['width'], case['height'])]
    for kind, name, values in case['operations']:
        lines.append('\t'.join(['PUT' if kind == 'put' else 'CALL', name] +
                               [k + ':' + script_value(k, v) for k, v in values]))
    # The tool writes FieldVal among the --set options, structured append after them, and a
    # MESSAGE last.
    message = 'PUT\t%s\tt:%s' % (case['by'], escaped(case['message']))
    if case['by'] == 'FieldVal':
        lines.append(message)
    if 'append' in case:
        lines.append('CALL\tSetStructuredAppend\tb:-1\ts:%d\ts:%d' % tuple(case['append']))
    if case['by'] == 'Data':
        lines.append(message)
    lines.append('END')
    return '\n'.join(lines) + '\n'


def tool_value(kind, value):
    return repr(value) if kind == 'f' else str(value)


def tool_arguments(symbology, case, output):
    arguments = ['save', symbology]
    for kind, name, values in case['operations']:
        arguments += ['--set', name + '=' + ','.join(tool_value(k, v) for k, v in values)]
    if 'append' in case:
        arguments += ['--structured-append', '%d/%d' % tuple(case['append'])]
    if case['by'] == 'FieldVal':
        arguments += ['--set', 'FieldVal=' + case['message']]
    # --force: the controls write what they drew even when it is no barcode (no symbol, a blanked or
    # cropped one), and so does the tool with it.
    arguments += ['--size', '%dx%d' % (case['width'], case['height']), '--dpi', str(case['dpi']), '--force',
                  '-o', output]
    if case['by'] == 'Data':
        arguments.append(case['message'])
    return arguments


def load_cases(library):
    with open(os.path.join(library, 'cases.json')) as cases:
        return json.load(cases)


# ---- The tool's files ----

def expect(tarn):
    jobs = []
    for library, symbology, _ in CONTROLS:
        for number, case in enumerate(load_cases(library), 1):
            for export in EXPORTS:
                output = os.path.join(library, 'expected', '%d.%s' % (number, export))
                jobs.append((library, number, export, [tarn] + tool_arguments(symbology, case, output)))

    def run(job):
        library, number, export, command = job
        done = subprocess.run(command, capture_output=True)
        return library, number, export, done.returncode, done.stderr.decode('utf-8', 'replace').strip()

    statuses = {library: {} for library, _, _ in CONTROLS}
    with concurrent.futures.ThreadPoolExecutor(max_workers=2) as pool:
        for library, number, export, status, message in pool.map(run, jobs):
            statuses[library]['%d.%s' % (number, export)] = [status, message]
    for library, _, _ in CONTROLS:
        with open(os.path.join(library, 'expected', 'statuses.json'), 'w') as out:
            json.dump(statuses[library], out)


# ---- The comparison ----

def tool_outcome(status, message, written):
    """'written', 'refused', or what went wrong."""
    if status == 0 and written:
        return 'written'
    if status == 1 and written and 'is written as drawn' in message:
        return 'written'
    if status == 1 and not written and 'is not written' in message:
        return 'refused'
    return 'tool status %d (%s)' % (status, message)


def control_outcome(result, written):
    status, clipboard = result
    if status != 0 and not written:
        return 'refused'
    if status == 0 and written:
        return 'written'
    return 'control status %d, clipboard %s, file %s' % (status, clipboard, 'written' if written else 'missing')


def read(path):
    try:
        with open(path, 'rb') as file:
            return file.read()
    except OSError:
        return None


def script_results(library):
    """{"N.export": (status, the clipboard helper's status)} and the settings the script could not make."""
    results, refused = {}, []
    path = os.path.join(library, 'results.txt')
    if os.path.exists(path):
        with open(path, encoding='ascii', errors='replace') as lines:
            for line in lines:
                fields = line.split()
                if fields and fields[0] == 'EXPORT':
                    results[fields[1] + '.' + fields[2]] = (int(fields[3]), fields[4])
                elif fields and fields[0] == 'REFUSED':
                    refused.append(' '.join(fields[1:]))
    return results, refused


def shell_word(text):
    """text as one word of a POSIX shell line; control characters as $'...' escapes, so that the
    line can be copied."""
    if not any(ord(c) < 0x20 or ord(c) == 0x7F for c in text):
        return shlex.quote(text)
    named = {'\n': '\\n', '\t': '\\t', '\r': '\\r', '\\': '\\\\', "'": "\\'"}
    return "$'" + ''.join(named.get(c, '\\x%02x' % ord(c) if ord(c) < 0x20 or ord(c) == 0x7F else c)
                          for c in text) + "'"


def reproduction(wine, library, symbology, progid, number, case, export):
    """The two command lines that draw the case's export again: the tool's, and the script's
    (which writes all three exports of the case in the control's folder of the work; the prefix's
    screen must have the case's resolution)."""
    tool = ' '.join(shell_word(a) for a in ['tarn'] + tool_arguments(symbology, case, '%d.%s' % (number, export)))
    script = '%s cscript //nologo differential_client.vbs %s %s cases.txt %d' % (wine, progid, library, number)
    return '    ' + tool + '\n    cd %s && %s    # at %d dpi' % (shlex.quote(os.path.abspath(library)), script,
                                                               case['dpi'])


def case_problems(library, number, statuses, results):
    """What differs between the tool's and the control's exports of one case, and the first export
    that differs."""
    problems, first = [], None
    for export in EXPORTS:
        key = '%d.%s' % (number, export)
        expected = read(os.path.join(library, 'expected', key))
        drawn = read(os.path.join(library, key))
        if key not in results:
            problem = 'the script did not run it'
        else:
            want = tool_outcome(*statuses[key], expected is not None)
            got = control_outcome(results[key], drawn is not None)
            problem = ('the tool %s, the control %s' % (want, got) if want != got else
                       'the files differ (%d and %d bytes)' % (len(expected), len(drawn))
                       if want == 'written' and expected != drawn else None)
        if problem:
            problems.append(export + ': ' + problem)
            first = first or export
    return problems, first


def remove_files(library, number):
    for export in EXPORTS:
        for path in (os.path.join(library, '%d.%s' % (number, export)),
                     os.path.join(library, 'expected', '%d.%s' % (number, export))):
            if os.path.exists(path):
                os.remove(path)


def compare(wine):
    failed_cases = total = 0
    for library, symbology, progid in CONTROLS:
        cases = load_cases(library)
        with open(os.path.join(library, 'expected', 'statuses.json')) as statuses_file:
            statuses = json.load(statuses_file)
        results, refused = script_results(library)
        for text in refused:
            print('FAILED: %s: the script could not make %s' % (library, text))
        failures = 0
        for number, case in enumerate(cases, 1):
            problems, first = case_problems(library, number, statuses, results)
            total += 1
            if not problems:
                remove_files(library, number)  # only the files of failing cases are kept to look at
                continue
            failures += 1
            if failures <= 5:
                print('FAILED: %s case %d: %s' % (library, number, '; '.join(problems)))
                print(reproduction(wine, library, symbology, progid, number, case, first))
        if failures > 5:
            print('FAILED: %s: %d more cases' % (library, failures - 5))
        print('%s: %d cases, %d failed' % (library, len(cases), failures))
        failed_cases += failures + (1 if refused else 0)
    print('differential: %d cases, %d failed' % (total, failed_cases))
    return 1 if failed_cases else 0


def main(argv):
    if len(argv) == 6 and argv[1] == 'generate':
        generate(int(argv[2]), int(argv[3]), int(argv[4]), argv[5])
        return 0
    if len(argv) == 3 and argv[1] == 'expect':
        expect(argv[2])
        return 0
    if len(argv) == 3 and argv[1] == 'compare':
        return compare(argv[2])
    sys.stderr.write(__doc__)
    return 2


if __name__ == '__main__':
    sys.exit(main(sys.argv))
