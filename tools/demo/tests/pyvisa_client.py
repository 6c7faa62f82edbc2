"""The Python VISA front end on our VISA library: lists the instruments, then opens, queries,
polls, clears and closes each, and the extra resources named on the command line. Prints
one line per instrument as the C client does."""
import sys

import pyvisa


def main(library, extra):
    rm = pyvisa.ResourceManager(library)
    names = list(rm.list_resources("?*::INSTR")) + extra
    for name in names:
        info = rm.resource_info(name)
        instrument = rm.open_resource(name)
        instrument.timeout = 5000
        instrument.clear()
        answer = instrument.query("*IDN?").rstrip("\r\n")
        stb = instrument.read_stb()
        instrument.close()
        print(
            "%s %d %d %s %s | %s | %d"
            % (
                name,
                int(info.interface_type),
                info.interface_board_number,
                info.resource_class,
                info.resource_name,
                answer,
                stb,
            )
        )
    rm.close()


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2:])
