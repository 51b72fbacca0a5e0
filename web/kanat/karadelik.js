// Kara Delik Kanatları: a black hole on the back with a glowing accretion disk and sparks
// spiralling into it.
(window.veltoKanatlar ??= {}).karadelik = (() => {
  let doku = null;
  return {
    async hazirla(THREE) {
      if (doku) return;
      const t = document.createElement('canvas');
      t.width = t.height = 256;
      const c = t.getContext('2d');
      const g = c.createRadialGradient(128, 128, 40, 128, 128, 128);
      g.addColorStop(0, 'rgba(255,255,255,1)');
      g.addColorStop(0.15, 'rgba(255,190,90,1)');
      g.addColorStop(0.45, 'rgba(200,60,255,0.8)');
      g.addColorStop(1, 'rgba(40,0,90,0)');
      c.fillStyle = g;
      c.fillRect(0, 0, 256, 256);
      c.globalCompositeOperation = 'destination-out';
      for (let i = 0; i < 40; i++) {
        c.beginPath();
        c.arc(128 + Math.cos(i) * (60 + (i % 5) * 12), 128 + Math.sin(i) * (60 + (i % 5) * 12), 6, 0, Math.PI * 2);
        c.fill();
      }
      doku = new THREE.CanvasTexture(t);
      doku.colorSpace = THREE.SRGBColorSpace;
    },
    tak(THREE) {
      const nesne = new THREE.Group();
      const disk = new THREE.Mesh(
        new THREE.RingGeometry(5, 20, 48),
        new THREE.MeshBasicMaterial({ map: doku, transparent: true, depthWrite: false, side: THREE.DoubleSide }),
      );
      disk.position.set(0, 2, -6);
      const delik = new THREE.Mesh(new THREE.SphereGeometry(5.2, 24, 16), new THREE.MeshBasicMaterial({ color: 0x000000 }));
      delik.position.set(0, 2, -6);
      delik.castShadow = true;
      const sayi = 80;
      const konum = new Float32Array(sayi * 3);
      const noktalar = new THREE.Points(
        new THREE.BufferGeometry().setAttribute('position', new THREE.BufferAttribute(konum, 3)),
        new THREE.PointsMaterial({ color: 0xffd28a, size: 0.7, transparent: true, depthWrite: false }),
      );
      noktalar.position.set(0, 2, -6);
      nesne.add(disk, delik, noktalar);
      return {
        nesne,
        kare(t) {
          disk.rotation.z = -t * 0.8;
          for (let i = 0; i < sayi; i++) {
            const f = (t * 0.15 + i / sayi) % 1;
            const r = 24 * (1 - f) + 5;
            const a = i * 2.4 + f * 9;
            konum[i * 3] = Math.cos(a) * r;
            konum[i * 3 + 1] = Math.sin(a) * r * 0.6;
            konum[i * 3 + 2] = Math.sin(a * 2) * 0.5;
          }
          noktalar.geometry.attributes.position.needsUpdate = true;
        },
      };
    },
  };
})();
