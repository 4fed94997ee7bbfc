; A boot sector for the boot code's tests: reports what the BIOS hands a
; boot sector, over the serial port, then ends QEMU through the debug-exit
; port. The report: DX, vector 1Eh (offset, segment), the 11 bytes it points at.
        cpu     386
        bits    16
        org     0x7C00

%include "serial_report.inc"

        jmp     short probe
        nop
        times   62 - ($ - $$) db 0      ; the diskette's parameter block

probe:
        cli
        xor     ax, ax
        mov     ss, ax
        mov     sp, 0x7C00
        mov     es, ax
        mov     ds, ax
        mov     [report], dx
        mov     di, report + 2
        mov     si, 0x1E * 4
        movsw
        movsw
        lds     si, [0x1E * 4]
        mov     cx, 11
        rep     movsb

        mov     ds, ax
        mov     si, report
        send_report_and_exit

report:
        times   510 - ($ - $$) db 0
        dw      0xAA55
